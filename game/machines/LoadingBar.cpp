/*
 * Eases a bar's horizontal scale toward the level its percentage asks for, one fixed step per
 * frame, and lets callers add to that percentage, with events at both ends.
 */
#include "game/machines/LoadingBar.h"

#include <algorithm>
#include <cmath>

void LoadingBar::Start() {
  if (loadingBarTransform)
    _barTransform = loadingBarTransform;
  else if (eng::Object* bar = object()->FindChild("Bar"))
    _barTransform = bar;
}

float LoadingBar::CurrentScale() const {
  eng::Object* bar = _barTransform.get();
  return bar ? bar->localScale().x : 0.f;
}

void LoadingBar::Update() {
  eng::Object* bar = _barTransform.get();
  if (!bar) return;
  // At the default maxScale of 1.55, 50 percent gives a target of 0.775.
  float target = maxScale * std::clamp(percentage, 0.f, 100.f) / 100.f;
  eng::Vec3 scale = bar->localScale();
  float current = scale.x;
  float step = barSpeed / 1000.f;
  if (std::abs(target - current) <= 0.01f) return;
  if (step <= 0 || std::abs(target - current) <= step)
    scale.x = target;
  else
    scale.x = current + (target > current ? step : -step);
  bar->localScale(scale);
}

void LoadingBar::Increment(float per) {
  percentage = std::clamp(percentage + per, 0.f, 100.f);
  // The events run on each call that ends at a limit, not just on the first.
  if (percentage >= 100) onFull.Invoke();
  if (percentage <= 0) onEmpty.Invoke();
}
