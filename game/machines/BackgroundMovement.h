#pragma once
// The parallax background: its layers slide against the travel of the driven vehicle, each
// in proportion to its `speed`.
//
// Rules:
// - Every frame the driven body's change of world x, d (metres), moves every layer along its
//   own right direction by −d × frame time × the layer's speed. Changes of
//   `minSpeedBeforeMove` or less per frame are ignored.
// - A vehicle without a drive stick freezes the background; the next driving vehicle takes
//   over from where it stands, without a jump.
// - The subscription to the vehicle list's change ends with this component.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Report.h"

class CarInputManager;

class BackgroundMovement : public eng::Component {
 public:
  // One layer and its parallax factor.
  struct Part {
    eng::Handle<eng::Object> partTransform;
    float speed = 0;
  };

  std::vector<Part> movingParts;
  float minSpeedBeforeMove = 0.001f;

  void VehicleChanged();
  bool IsVehicle() const { return _isVehicle; }
  float DiffByFrame() const { return _diffByFrame; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Handle<eng::Object> _currentMachineTransform;
  float _prePositionX = 0;
  float _diffByFrame = 0;
  eng::Handle<CarInputManager> _carInputManager;
  bool _isVehicle = false;
  eng::Event<>::Id _changed = 0;
  // For the run's report: the travel that moved the layers and each layer's slide.
  float _travel = 0;
  std::vector<float> _shift;
  eng::Report::LiveId _fact = 0;
};
