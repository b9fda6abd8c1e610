#pragma once
// Marks the vehicle being driven: its kind's name (DisplayName, in the player's language)
// appears above it on a name plate for a moment when the level starts and after every switch. World
// units and game seconds; the tag stands still, like every game-time wait, while the game is
// paused.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class MachineController;
namespace eng {
class Object;
}

class VehicleNameTag : public eng::Component {
 public:
  float showSeconds = 2.0f;   // how long the name stays after a switch
  eng::Vec2 offset{0, 2.6f};  // the highest it stands above the followed body of the vehicle
  float clearance = 0.7f;     // above the vehicle's highest collider

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Shows the name of the level's current vehicle above it.
  void ShowCurrent();
  bool Showing() const { return _shownFor < showSeconds; }
  const std::string& shownName() const { return _shownName; }

 private:
  void Measure();
  void Place();
  eng::Object* Body() const;
  eng::Handle<MachineController> _machine;
  float _lift = 2.6f;  // above the followed body, measured at each switch
  std::string _shownName;
  float _shownFor = 1e9f;
  eng::Event<>::Id _changed = 0;
};
