#include "engine/render/StretchPainter.h"

#include <cmath>

namespace eng {

void StretchPainter::FillCircle(Vec2 center, float radius, Color c) {
  if (std::abs(scale_.x - scale_.y) < 1e-3f) {
    to_->FillCircle(Map(center), radius * scale_.x, c);
    return;
  }
  // Stretched unevenly a circle is an ellipse: drawn as a polygon fine enough for a wheel hub.
  constexpr int kSides = 28;
  scratch_.resize(kSides);
  Vec2 m = Map(center);
  for (int i = 0; i < kSides; ++i) {
    float a = 2 * kPi * float(i) / kSides;
    scratch_[size_t(i)] = {m.x + std::cos(a) * radius * scale_.x,
                           m.y + std::sin(a) * radius * scale_.y};
  }
  to_->FillPolygon(scratch_, c);
}

void StretchPainter::FillPolygon(const std::vector<Vec2>& points, Color c) {
  scratch_.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) scratch_[i] = Map(points[i]);
  to_->FillPolygon(scratch_, c);
}

}  // namespace eng
