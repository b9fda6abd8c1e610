#pragma once
// A bar that grows and shrinks horizontally toward a percentage: the fuel bar, and later the
// health bar of puzzle pieces. Users write `percentage`; each frame the bar's horizontal scale
// steps toward maxScale x percentage / 100 by barSpeed / 1000 (per frame, not per second).
// Rules:
// - The target is taken with percentage clamped to 0..100.
// - A step never passes the target: the last step lands on it, so the bar always settles.
//   Within 0.01 of the target the bar stands still. A barSpeed of 0 or less jumps at once.
// - The scaled transform is loadingBarTransform when set, else the child named "Bar", else none
//   (the bar then only keeps its percentage).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/EventList.h"

class LoadingBar : public eng::Component {
 public:
  float percentage = 0;
  float barSpeed = 10;
  float maxScale = 1.55f;
  eng::EventList onFull;
  eng::EventList onEmpty;
  eng::Handle<eng::Object> loadingBarTransform;

  void Start() override;
  void Update() override;
  // Adds per (clamped to 0..100); runs onFull at 100 or more, then onEmpty at 0 or less.
  void Increment(float per);
  // The horizontal scale the bar shows now.
  float CurrentScale() const;

 private:
  eng::Handle<eng::Object> _barTransform;
};
