/*
 * Turns a horizontal pointer position into a number within a range. Presses and drags pass through
 * SetFromPointer to the value setter, which constrains, stores and then notifies; Draw turns the
 * stored number back into a fraction of the track.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiTheme.h"

namespace eng {

// The bounds may come in either order. NaN is replaced first, because clamping cannot be relied on
// to remove it.
float Slider::Constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::value(float v) {
  v = Constrain(v);
  // Compared after constraining, so dragging beyond an end does not notify again.
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(Value{value_});
}

// Reversed bounds work too: from 10 to 0, a value of 4 gives -6 / -10 = 0.6. Equal bounds would
// divide by zero.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Clamp((value_ - minValue) / (maxValue - minValue), 0, 1);
}

void Slider::Awake() { value_ = Constrain(value_); }

// With x = 100 and w = 200, a pointer at 150 gives t = 0.25, or 2.5 on a range of 0 to 10.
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
  if (IsInteractable()) SetFromPointer(e);
}

void Slider::Draw(Painter& painter, const UiNode& node) {
  const Rect& r = node.rect;
  Color tint = StateTint();
  float k = node.frame.PixelsPerUnit();
  // A rounded track with its outline, the filled part inside it, the knob on top.
  Rect track{r.x, r.y + r.h / 3, r.w, r.h / 3};
  UiTheme::DrawBox(painter, track, Multiply(backgroundColor, tint), k, track.h);
  float t = normalizedValue();
  float inset = std::max(1.f, UiTheme::kOutline * k);
  Rect filled{track.x + inset, track.y + inset, std::max(0.f, (track.w - 2 * inset) * t),
              std::max(0.f, track.h - 2 * inset)};
  if (filled.w > 0) painter.FillRoundedRect(filled, filled.h / 2, Multiply(fillColor, tint));
  Color handle = Multiply(handleColor, tint);
  Vec2 knob{r.x + r.w * t, r.y + r.h / 2};
  UiTheme::DrawDisc(painter, knob, r.h / 2, handle, k);
}

}  // namespace eng
