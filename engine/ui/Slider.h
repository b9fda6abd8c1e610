#pragma once
#include "engine/data/EventList.h"
#include "engine/ui/Selectable.h"

namespace eng {

// A value between minValue and maxValue set by dragging along the slider's width (a touch
// anywhere on it jumps there). Draws a track, the filled part and a round handle.
class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  EventList onValueChanged;  // with the new value
  Color backgroundColor{0.2f, 0.2f, 0.2f, 0.8f};
  Color fillColor{0.3f, 0.7f, 1, 1};
  Color handleColor{1, 1, 1, 1};

  float value() const { return value_; }
  void value(float v);  // clamped (and rounded for wholeNumbers); notifies on a change
  void SetValue(float v) { value(v); }
  void SetValueWithoutNotify(float v) { value_ = Constrain(v); }
  float normalizedValue() const;

  void Awake() override;
  bool OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void Draw(Painter& painter, const UiNode& node) override;

 private:
  friend void RegisterUi();
  float Constrain(float v) const;
  void SetFromPointer(const PointerEvent& e);
  float value_ = 0;
};

}  // namespace eng
