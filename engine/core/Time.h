#pragma once
#include <cstdint>

namespace eng {

struct TimeState {
  float deltaTime = 0;          // scaled frame time
  float unscaledDeltaTime = 0;  // measured (or fixed, headless) frame time after clamping
  float timeScale = 1;
  float time = 0;                // scaled game clock
  float unscaledTime = 0;        // real clock since start
  float timeSinceLevelLoad = 0;  // scaled, reset at every scene load
  float fixedDeltaTime = 1.f / 60.f;
  float maximumDeltaTime = 0.1f;  // a long hitch never becomes a huge step
  int maxFixedStepsPerFrame = 4;  // past that the game slows down instead of spiralling
  int64_t frameCount = 0;
  float fixedAccumulator = 0;
};

TimeState& Time();  // the current world's clock

}  // namespace eng
