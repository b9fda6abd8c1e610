#pragma once
// On a vehicle: notes the "FollowVahicleRange" trigger it is inside. Nothing depends on it yet;
// the console says when a range is found and left.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class FollowMachine : public eng::Component {
 public:
  static constexpr const char* kRangeTag = "FollowVahicleRange";
  eng::Object* Range() const { return _range.get(); }

  void OnOverlapBegin(const eng::Contact& contact) override;
  void OnOverlapEnd(const eng::Contact& contact) override;

 private:
  eng::Handle<eng::Object> _range;
};
