/*
 * Turns sprites, shapes, lines and texts into painter calls, and gives the render system circles
 * by which it can leave out what the view cannot see. Geometry starts in the object's local space,
 * is transformed into the world and is then converted in place to screen pixels. Shapes and lines
 * share one scratch vector for this, so each step must be finished with it before the next one
 * refills it. Picture-filled shapes also keep their cut tiles between frames and cut them again
 * only when the local outline or the tile size changes.
 */
#include "engine/render/Renderers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DisplayText.h"

namespace eng {
namespace {

// Shapes go to the screen through kept storage, so drawing them allocates nothing once it has
// grown (drawing happens on the main thread only).
std::vector<Vec2>& Scratch() {
  // Each call returns this same vector, so a reference held across another user's call sees its
  // contents replaced.
  static std::vector<Vec2> points;
  return points;
}

void ToScreen(std::vector<Vec2>& world, const View& v) {
  for (auto& p : world) p = v.WorldToScreen(p);
}

// A thick open or closed polyline with round joints, so bends show no notches.
void Polyline(Painter& painter, const std::vector<Vec2>& pts, bool closed, Color c, float px) {
  // Four points closed give four segments and four joints; open they give three segments and two
  // joints, as the free ends get no circle. At 2 pixels or less the notches are too small to need
  // joints.
  size_t n = pts.size();
  if (n < 2 || px <= 0) return;
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) painter.Line(pts[i], pts[(i + 1) % n], c, px);
  if (px > 2)
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
      painter.FillCircle(pts[i], px / 2, c);
}

// How far the object's frame stretches a length at most.
float Stretch(const Object& o) {
  // Absolute values, because a mirrored object has a negative scale: (-3, 2) gives 3.
  Vec3 s = o.lossyScale();
  return std::max(std::abs(s.x), std::abs(s.y));
}

// The circle around the points a..b of a local box, in the world.
void BoxCircle(const Object& o, Vec2 lo, Vec2 hi, Vec2& center, float& radius) {
  // Half the diagonal reaches the corners however the object is turned. A 6 by 8 box has halves 3
  // and 4, so the radius is 5, or 10 at scale 2.
  Vec2 half = (hi - lo) / 2;
  Vec2 middle = lo + half;
  // Most shapes sit on their object: no turning to work out.
  center = middle.x == 0 && middle.y == 0 ? o.position().xy() : o.TransformPoint(middle);
  radius = std::sqrt(half.x * half.x + half.y * half.y) * Stretch(o);
}

}  // namespace

bool SpriteRenderer::WorldBounds(Vec2& center, float& radius) const {
  const Object& o = *object();
  Vec3 s = o.lossyScale();
  // The signs of mirrored sizes vanish in the squares below, and a circle needs no account of the
  // rotation.
  float w = size.x * s.x, h = size.y * s.y;
  center = o.position().xy();
  radius = std::sqrt(w * w + h * h) / 2;
  return true;
}

bool ShapeRenderer::WorldBounds(Vec2& center, float& radius) const {
  const Object& o = *object();
  switch (shape) {
    case ShapeKind::Box:
      BoxCircle(o, offset - size / 2, offset + size / 2, center, radius);
      break;
    case ShapeKind::Circle:
      center = o.TransformPoint(offset);
      // The parameter hides the field of the same name, hence this->.
      radius = std::abs(this->radius) * Stretch(o);
      break;
    case ShapeKind::Polygon: {
      // False means there are no bounds to test, so the render system does not cull the shape.
      if (points.empty()) return false;
      Vec2 lo = points[0], hi = points[0];
      for (auto& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
      BoxCircle(o, offset + lo, offset + hi, center, radius);
      break;
    }
  }
  // The outline is centred on the edge.
  radius += outlineWidth;
  return true;
}

bool LineRenderer::WorldBounds(Vec2& center, float& radius) const {
  // Inverted limits: the first point added replaces both, and if none is added lo.x stays above
  // hi.x, which is the test for an empty line below.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  auto add = [&](Vec2 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  };
  if (from) add(from->TransformPoint(fromAnchor));
  for (auto& p : points) add(useWorldSpace ? p : object()->TransformPoint(p));
  if (to) add(to->TransformPoint(toAnchor));
  if (lo.x > hi.x) {  // nothing to draw
    center = {};
    radius = 0;
    return true;
  }
  Vec2 half = (hi - lo) / 2;
  center = lo + half;
  // Half the width would cover the stroke; the full width leaves some room.
  radius = std::sqrt(half.x * half.x + half.y * half.y) + width;
  return true;
}

void SpriteRenderer::Draw(Painter& painter, const View& v) {
  if (image.empty() || color.a <= 0) return;
  Object& o = *object();
  Vec3 s = o.lossyScale();
  float k = v.PixelsPerUnit();
  // Each negative factor flips the sign, so flipX on an object with negative x scale shows the
  // picture unmirrored. With c.x = 100 and w = -40 the rect starts at 120 and spans 80 to 120. The
  // rotation is negated in the call because the painter counts degrees clockwise on screen.
  float w = size.x * s.x * k * (flipX ? -1.f : 1.f);
  float h = size.y * s.y * k;
  Vec2 c = v.WorldToScreen(o.position().xy());
  // Signed sizes: a negative one mirrors the picture about its centre.
  painter.Image(image.path, {c.x - w / 2, c.y - h / 2, w, h}, -o.rotation(), color);
}

// Boxes and circles come out counter-clockwise in the y-up local frame; a polygon keeps the order
// of its points. The first point is not repeated at the end, so users close the outline
// themselves.
void ShapeRenderer::LocalOutline(std::vector<Vec2>& local) const {
  local.clear();
  switch (shape) {
    case ShapeKind::Box: {
      Vec2 h = size / 2;
      local.push_back(offset + Vec2{-h.x, -h.y});
      local.push_back(offset + Vec2{h.x, -h.y});
      local.push_back(offset + Vec2{h.x, h.y});
      local.push_back(offset + Vec2{-h.x, h.y});
      break;
    }
    case ShapeKind::Circle:
      for (int i = 0; i < 48; ++i) {
        float a = 2 * kPi * float(i) / 48;
        local.push_back(offset + Vec2{std::cos(a), std::sin(a)} * radius);
      }
      break;
    case ShapeKind::Polygon:
      for (auto& p : points) local.push_back(offset + p);
      break;
  }
}

void ShapeRenderer::WorldOutline(std::vector<Vec2>& out) const {
  LocalOutline(out);
  const Object& o = *object();
  for (auto& p : out) p = o.TransformPoint(p);
}

std::vector<Vec2> ShapeRenderer::WorldOutline() const {
  std::vector<Vec2> out;
  WorldOutline(out);
  return out;
}

// The tiles are kept in local space, so moving, turning or scaling the object does not cut them
// again.
const TiledMesh& ShapeRenderer::Tiles() {
  std::vector<Vec2>& local = Scratch();
  LocalOutline(local);
  // The tile size rides along as one extra entry, making outline and size a single key to compare:
  // a box gives five entries. It must be popped before cutting, or it would count as a corner.
  local.push_back(fillTileSize);
  if (local != tilesFor_) {
    tilesFor_ = local;
    local.pop_back();
    // Cells overlap by a hair (a few pixels at a level's zoom), so no crack shows along the cell
    // lines; the fill pictures keep a plain margin at their edges for it.
    TileOutline(local, fillTileSize, tiles_, 0.01f * std::min(fillTileSize.x, fillTileSize.y));
  }
  return tiles_;
}

void ShapeRenderer::DrawTiles(Painter& painter, const View& v) {
  const TiledMesh& mesh = Tiles();
  if (mesh.indices.empty()) return;
  const Object& o = *object();
  // Only the points depend on the object and the view; uvs and indices are passed on as they were
  // cut.
  tileScreen_.resize(mesh.points.size());
  for (size_t i = 0; i < mesh.points.size(); ++i)
    tileScreen_[i] = v.WorldToScreen(o.TransformPoint(mesh.points[i]));
  // The longer tile side decides the picture's resolution: a 2 by 1 tile at scale 1 and 50 pixels
  // per unit asks for 100 pixels.
  float tilePixels = std::max(fillTileSize.x, fillTileSize.y) * Stretch(o) * v.PixelsPerUnit();
  painter.ImageMesh(fillImage.path, tileScreen_, mesh.uvs, mesh.indices, color, tilePixels);
}

// Expects the outline in world units, before ToScreen, since the strips are measured downwards by
// subtracting from a y that points up.
void ShapeRenderer::DrawTopEdge(Painter& painter, const View& v, const std::vector<Vec2>& world) {
  TopEdges(world, topEdgeMaxSlope, topEdges_);
  float depth = std::abs(object()->lossyScale().y);
  // The lip begins where the band ends. With widths 0.2 and 0.1 on an object of y scale 2, the
  // band covers depths 0 to 0.4 and the lip 0.4 to 0.6.
  float band = topEdgeWidth * depth, lip = topEdgeLipWidth * depth;
  static std::vector<Vec2> quad(4);
  // Straight down rather than square to the edge: neighbouring edges then meet without gaps or
  // overlaps, and a band that ends at a wall ends on it.
  auto strip = [&](Vec2 a, Vec2 b, float from, float to, Color c) {
    quad[0] = v.WorldToScreen({a.x, a.y - from});
    quad[1] = v.WorldToScreen({b.x, b.y - from});
    quad[2] = v.WorldToScreen({b.x, b.y - to});
    quad[3] = v.WorldToScreen({a.x, a.y - to});
    painter.FillPolygon(quad, c);
  };
  size_t n = world.size();
  for (int i : topEdges_) {
    // An entry i names the edge from point i to the next one; the modulo joins the last point to
    // the first.
    Vec2 a = world[size_t(i)], b = world[(size_t(i) + 1) % n];
    if (band > 0 && topEdgeColor.a > 0) strip(a, b, 0, band, topEdgeColor);
    if (lip > 0 && topEdgeLipColor.a > 0) strip(a, b, band, band + lip, topEdgeLipColor);
  }
}

void ShapeRenderer::Draw(Painter& painter, const View& v) {
  float k = v.PixelsPerUnit();
  std::vector<Vec2>& pts = Scratch();
  // A circle with a picture fill or a top edge needs real outline points, so it skips the shortcut
  // below and takes the general path.
  bool ground = !fillImage.empty() || topEdgeWidth > 0 || topEdgeLipWidth > 0;
  if (shape == ShapeKind::Circle && !ground) {
    Vec3 s = object()->lossyScale();
    float r = radius * std::max(std::abs(s.x), std::abs(s.y)) * k;
    Vec2 c = v.WorldToScreen(object()->TransformPoint(offset));
    painter.FillCircle(c, r, color);
    if (outlineWidth > 0 && outlineColor.a > 0) {
      pts.clear();
      // About one segment per two pixels of radius, within limits: r = 20 gives 16, r = 100 gives
      // 50, r = 400 gives 96.
      int n = std::clamp(int(r / 2), 16, 96);
      for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / float(n);
        pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
      }
      Polyline(painter, pts, true, outlineColor, outlineWidth * k);
    }
    return;
  }
  if (!fillImage.empty() && color.a > 0) DrawTiles(painter, v);  // uses the scratch points too
  // Filled only now, because DrawTiles has overwritten the vector pts refers to. The order also
  // sets the layers: fill picture, top edge, then outline. DrawTopEdge must run before ToScreen
  // turns these points into pixels.
  WorldOutline(pts);
  if (topEdgeWidth > 0 || topEdgeLipWidth > 0) DrawTopEdge(painter, v, pts);
  ToScreen(pts, v);
  if (fillImage.empty() && color.a > 0) painter.FillPolygon(pts, color);
  if (outlineWidth > 0 && outlineColor.a > 0)
    Polyline(painter, pts, true, outlineColor, outlineWidth * k);
}

void LineRenderer::WorldPoints(std::vector<Vec2>& pts) const {
  pts.clear();
  // An end that was set but whose object is gone hides the whole line, whereas an end never set is
  // just left out.
  if ((from.IsSet() && !from) || (to.IsSet() && !to)) return;
  if (from) pts.push_back(from->TransformPoint(fromAnchor));
  for (auto& p : points) pts.push_back(useWorldSpace ? p : object()->TransformPoint(p));
  if (to) pts.push_back(to->TransformPoint(toAnchor));
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
  std::vector<Vec2> pts;
  WorldPoints(pts);
  return pts;
}

void LineRenderer::Draw(Painter& painter, const View& v) {
  if (color.a <= 0) return;
  std::vector<Vec2>& pts = Scratch();
  WorldPoints(pts);
  ToScreen(pts, v);
  // At least one pixel wide, so a thin line stays visible when zoomed out; width 0 also draws a
  // hairline.
  Polyline(painter, pts, false, color, std::max(width * v.PixelsPerUnit(), 1.f));
}

void TextRenderer::Draw(Painter& painter, const View& v) {
  if (text.empty() || color.a <= 0) return;
  float px = fontSize * std::abs(object()->lossyScale().y) * v.PixelsPerUnit();
  if (px < 1) return;
  Vec2 c = v.WorldToScreen(object()->position().xy());
  const std::string& shown = DisplayText(text);
  // Measured in the weight it will be drawn in, before Bold is switched on, so plate and centring
  // fit bold text.
  Vec2 box = painter.MeasureTextWeighted(shown, px, bold);
  if (plate.a > 0) {
    float pad = px / 3, left = c.x - box.x / 2;
    if (align == TextAlign::Left) left = c.x;
    if (align == TextAlign::Right) left = c.x - box.x;
    // The object's position is the text's vertical middle. For a 100 by 24 text at px = 24, pad is
    // 8 and the plate 116 by 32.
    Rect r{left - pad, c.y - box.y / 2 - pad / 2, box.x + 2 * pad, box.y + pad};
    float corner = std::min(r.h / 2, px / 3), outline = std::max(1.f, px / 12);
    // The rim is a full plate in the text's colour with a smaller one painted over it. At px = 24
    // the outline is 2 and the corner 8, so the inner corner is 6 and both curves stay parallel.
    painter.FillRoundedRect(r, corner, {color.r, color.g, color.b, color.a * plate.a});
    Rect inner{r.x + outline, r.y + outline, r.w - 2 * outline, r.h - 2 * outline};
    painter.FillRoundedRect(inner, std::max(0.f, corner - outline), plate);
  }
  if (bold) painter.Bold(true);
  painter.Text(shown, {c.x, c.y - box.y / 2}, px, color, align);
  // The weight is painter state that lasts beyond this call, so it is reset for the texts that
  // follow.
  if (bold) painter.Bold(false);
}

}  // namespace eng
