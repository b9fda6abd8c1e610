#pragma once
// The hook of a crane: a body tagged `pickableObjTag` that enters the hook's trigger comes into
// reach; PickOrDrop() (the crane's pick/drop button) takes it or lets it go. A held load is
// placed 0.7 m below the hook every frame, not hung on a joint, and has no velocity of its own
// while held, so it neither slams nor falls through anything when let go. A load that leaves
// the trigger before it is picked is out of reach again. The button shows `hockClosed` while a
// load is held and `hockOpen` otherwise.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/AssetRef.h"

namespace eng {
class UIImage;
}

class HookCatcher : public eng::Component {
 public:
  static constexpr float HangBelow = 0.7f;  // metres under the hook's position

  eng::AssetRef hockOpen;
  eng::AssetRef hockClosed;
  eng::Handle<eng::UIImage> hock;
  std::string pickableObjTag = "Pickable";

  void OnOverlapBegin(const eng::Contact& contact) override;
  void OnOverlapEnd(const eng::Contact& contact) override;
  void Update() override;
  void PickOrDrop();

  bool Picked() const { return _picked; }
  eng::Object* Load() const { return _followableTransform.get(); }

 private:
  void Hold(eng::Object& load);

  bool _picked = false;
  eng::Handle<eng::Object> _followableTransform;
};
