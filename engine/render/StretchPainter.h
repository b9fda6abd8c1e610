#pragma once
// A painter that stretches everything drawn through it about one window point before handing it
// on: the drawing side of a squash, so the renderers draw as always and the bodies and colliders
// never change. Scales are factors along the window's axes; thicknesses stay as they are.
#include <vector>

#include "engine/render/Painter.h"

namespace eng {

class StretchPainter final : public Painter {
 public:
  // Draws into `to` from now on, stretched by `scale` about `pivot` (window pixels).
  void Begin(Painter& to, Vec2 pivot, Vec2 scale) {
    to_ = &to;
    pivot_ = pivot;
    scale_ = scale;
  }
  Vec2 Map(Vec2 p) const {
    return {pivot_.x + (p.x - pivot_.x) * scale_.x, pivot_.y + (p.y - pivot_.y) * scale_.y};
  }

  Vec2 Size() const override { return to_->Size(); }
  void FillRect(const Rect& r, Color c) override { to_->FillRect(MapRect(r), c); }
  void OutlineRect(const Rect& r, Color c, float thickness) override {
    to_->OutlineRect(MapRect(r), c, thickness);
  }
  void FillCircle(Vec2 center, float radius, Color c) override;
  void FillPolygon(const std::vector<Vec2>& points, Color c) override;
  void Line(Vec2 a, Vec2 b, Color c, float thickness) override {
    to_->Line(Map(a), Map(b), c, thickness);
  }
  void Image(const std::string& assetPath, const Rect& dst, float degrees, Color tint) override {
    to_->Image(assetPath, MapRect(dst), degrees, tint);
  }
  void Text(const std::string& text, Vec2 anchor, float pixelSize, Color c,
            TextAlign align) override {
    to_->Text(text, Map(anchor), pixelSize * scale_.y, c, align);
  }
  Vec2 MeasureText(const std::string& text, float pixelSize) override {
    return to_->MeasureText(text, pixelSize);
  }

 private:
  Rect MapRect(const Rect& r) const {
    Vec2 a = Map({r.x, r.y}), b = Map({r.x + r.w, r.y + r.h});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  Painter* to_ = nullptr;
  Vec2 pivot_;
  Vec2 scale_{1, 1};
  std::vector<Vec2> scratch_;  // kept, so a stretched frame allocates nothing once warm
};

}  // namespace eng
