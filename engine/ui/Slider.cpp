/*
 * Maps a touch's horizontal position to a value between the two limits and draws it. Touches and
 * code both set it through value(float), which constrains first and notifies only on a difference.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace eng {

float Slider::Constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN is unequal even to itself, so letting it in would make value(float) notify on every call.
  if (std::isnan(v)) v = lo;
  v = Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::value(float v) {
  v = Constrain(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(Value{value_});
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed ones work: from 10 to 0, a value of 7.5 gives
  // 0.25.
  if (maxValue == minValue) return 0;
  return Clamp((value_ - minValue) / (maxValue - minValue), 0, 1);
}

void Slider::Awake() { value_ = Constrain(value_); }

void Slider::SetFromPointer(const PointerEvent& e) {
  const Rect& r = e.node.rect;
  if (r.w <= 0) return;
  float t = Clamp((e.position.x - r.x) / r.w, 0, 1);
  value(Lerp(minValue, maxValue, t));
}

bool Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e);
  return true;
}

void Slider::OnDrag(const PointerEvent& e) {
  Selectable::OnDrag(e);
  // The slider may be switched to not interactable in the middle of a drag; the value then stays
  // put.
  if (IsInteractable()) SetFromPointer(e);
}

void Slider::Draw(Painter& painter, const UiNode& node) {
  const Rect& r = node.rect;
  Color tint = StateTint();
  Rect track{r.x, r.y + r.h / 3, r.w, r.h / 3};
  painter.FillRect(track, Multiply(backgroundColor, tint));
  float t = normalizedValue();
  painter.FillRect({track.x, track.y, track.w * t, track.h}, Multiply(fillColor, tint));
  painter.FillCircle({r.x + r.w * t, r.y + r.h / 2}, r.h / 2, Multiply(handleColor, tint));
}

}  // namespace eng
