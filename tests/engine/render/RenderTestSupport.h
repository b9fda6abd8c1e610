#pragma once
// Helpers for the drawing tests: a painter that writes down what it is asked to draw, and
// pixel reads from software-rendered pictures.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/render/Painter.h"

namespace rendertest {

struct Call {
  std::string kind;  // rect, outline, circle, polygon, line, image, mesh, text
  eng::Color color;
  std::vector<eng::Vec2> points;  // polygon corners, line ends, circle centre
  eng::Rect rect;                 // rects and images
  float value = 0;                // radius, thickness, image degrees, text size
  std::string text;               // picture path or text
};

class RecordingPainter : public eng::Painter {
 public:
  eng::Vec2 size{1280, 720};
  std::vector<Call> calls;

  eng::Vec2 Size() const override { return size; }
  void FillRect(const eng::Rect& r, eng::Color c) override { Add("rect", c, {}, r); }
  void OutlineRect(const eng::Rect& r, eng::Color c, float t) override {
    Add("outline", c, {}, r, t);
  }
  void FillCircle(eng::Vec2 center, float radius, eng::Color c) override {
    Add("circle", c, {center}, {}, radius);
  }
  void FillPolygon(const std::vector<eng::Vec2>& points, eng::Color c) override {
    Add("polygon", c, points);
  }
  void Line(eng::Vec2 a, eng::Vec2 b, eng::Color c, float t) override {
    Add("line", c, {a, b}, {}, t);
  }
  void Image(const std::string& path, const eng::Rect& dst, float degrees,
             eng::Color tint) override {
    Add("image", tint, {}, dst, degrees, path);
  }
  void ImageMesh(const std::string& path, const std::vector<eng::Vec2>& points,
                 const std::vector<eng::Vec2>& uvs, const std::vector<int>& indices,
                 eng::Color tint, float pictureSize) override {
    // The corners of each triangle in turn, then their uvs in the same order.
    std::vector<eng::Vec2> corners;
    for (int i : indices) corners.push_back(points[size_t(i)]);
    for (int i : indices) corners.push_back(uvs[size_t(i)]);
    Add("mesh", tint, corners, {}, pictureSize, path);
  }
  void Text(const std::string& text, eng::Vec2 anchor, float px, eng::Color c,
            eng::TextAlign) override {
    Add("text", c, {anchor}, {}, px, text);
  }
  eng::Vec2 MeasureText(const std::string& text, float px) override {
    return {0.5f * px * float(text.size()), px};
  }
  // Rounded shapes keep their radius in points[0].x; the weight is a call of its own.
  void FillRoundedRect(const eng::Rect& r, float radius, eng::Color c) override {
    Add("rounded", c, {{radius, 0}}, r);
  }
  void OutlineRoundedRect(const eng::Rect& r, float radius, eng::Color c, float t) override {
    Add("rounded-outline", c, {{radius, 0}}, r, t);
  }
  void Bold(bool on) override { Add("bold", {}, {}, {}, on ? 1.f : 0.f); }

  void Add(std::string kind, eng::Color c, std::vector<eng::Vec2> points, eng::Rect r = {},
           float value = 0, std::string text = {}) {
    Call call;
    call.kind = std::move(kind);
    call.color = c;
    call.points = std::move(points);
    call.rect = r;
    call.value = value;
    call.text = std::move(text);
    calls.push_back(std::move(call));
  }

  std::vector<Call> Of(const std::string& kind) const {
    std::vector<Call> out;
    for (auto& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
};

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba PixelAt(SDL_Surface* s, int x, int y) {
  SDL_LockSurface(s);
  auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

// Within a few steps of 255 per channel: edges and rounding never land exactly.
inline bool Near(Rgba p, eng::Color c, int tolerance = 3) {
  auto ch = [](float v) { return int(v * 255.f + 0.5f); };
  return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
         std::abs(p.b - ch(c.b)) <= tolerance;
}

inline std::string Describe(Rgba p) {
  return "rgba(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
         ", " + std::to_string(p.a) + ")";
}

}  // namespace rendertest
