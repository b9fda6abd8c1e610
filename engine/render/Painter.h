#pragma once
// What every drawing component draws through. The window's SDL renderer implements it (also
// off-screen for screenshots); coordinates are window pixels, origin top-left, y down.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

enum class TextAlign { Left, Center, Right };

class Painter {
 public:
  virtual ~Painter() = default;
  virtual Vec2 Size() const = 0;  // output size in pixels
  virtual void FillRect(const Rect& r, Color c) = 0;
  virtual void OutlineRect(const Rect& r, Color c, float thickness = 1) = 0;
  virtual void FillCircle(Vec2 center, float radius, Color c) = 0;
  virtual void FillPolygon(const std::vector<Vec2>& points, Color c) = 0;  // convex or simple
  virtual void Line(Vec2 a, Vec2 b, Color c, float thickness = 1) = 0;
  // A picture from the content folder (PNG, SVG...) stretched into dst, turned about its
  // centre by degrees (clockwise on screen), tinted. A negative width or height mirrors it:
  // the rect then spans x + w .. x (or y + h .. y). A missing file draws a magenta box.
  virtual void Image(const std::string& assetPath, const Rect& dst, float degrees, Color tint) = 0;
  // Triangles cut from a picture, tinted: points in pixels, uvs where each point lies in the
  // picture (0..1 from its top-left corner), indices three per triangle. pictureSize is about
  // how many pixels the whole picture spans on screen (an SVG is rasterised to suit it).
  // A painter without pictures fills the triangles with the tint.
  virtual void ImageMesh(const std::string& assetPath, const std::vector<Vec2>& points,
                         const std::vector<Vec2>& uvs, const std::vector<int>& indices, Color tint,
                         float pictureSize) {
    (void)assetPath;
    (void)uvs;
    (void)pictureSize;
    std::vector<Vec2> tri(3);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      for (size_t k = 0; k < 3; ++k) tri[k] = points[size_t(indices[i + k])];
      FillPolygon(tri, tint);
    }
  }
  // anchor is the top of the first line, at its left end, centre or right end by align;
  // pixelSize is the font size in pixels; '\n' starts a new line.
  virtual void Text(const std::string& text, Vec2 anchor, float pixelSize, Color c,
                    TextAlign align = TextAlign::Left) = 0;
  virtual Vec2 MeasureText(const std::string& text, float pixelSize) = 0;

  // A rect with corners rounded by radius pixels (clamped to half its shorter side), and the
  // band of thickness pixels just inside such a rect's edge. Painters without a rounded shape
  // of their own draw the square ones.
  virtual void FillRoundedRect(const Rect& r, float radius, Color c) {
    (void)radius;
    FillRect(r, c);
  }
  virtual void OutlineRoundedRect(const Rect& r, float radius, Color c, float thickness) {
    (void)radius;
    OutlineRect(r, c, thickness);
  }
  // The weight of the text drawn and measured from now on (the bold face of the same font).
  virtual void Bold(bool on) { (void)on; }
  // A text's size in the given weight, whatever weight is set now.
  virtual Vec2 MeasureTextWeighted(const std::string& text, float pixelSize, bool bold) {
    (void)bold;
    return MeasureText(text, pixelSize);
  }
};

}  // namespace eng
