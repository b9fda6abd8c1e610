#pragma once
// Robert Penner's easing curves: progress 0..1 in, eased progress out. Every curve starts at
// 0 and ends at 1; the Back and Elastic ones overshoot on the way.
#include <string>
#include <vector>

namespace eng {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

float Evaluate(Ease ease, float t);
// Names in declaration order, for data files and messages.
const std::vector<std::string>& EaseNames();

}  // namespace eng
