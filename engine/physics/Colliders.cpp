/*
 * Turns each collider's own fields into outlines that a ShapeBuilder adds to the body as fixtures.
 * A setter that takes a checked value tests it first and leaves the old value in place if it
 * fails; otherwise it stores the value and calls Rebuild, which puts the shapes back from the
 * fields. Polygons take one step more: their outline is cut into convex pieces, and BuildShapes
 * reads those pieces rather than the outline.
 */
#include "engine/physics/Colliders.h"

#include "engine/core/Log.h"
#include "engine/physics/PolygonPartition.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {
namespace {

std::string CheckSize(const Vec2& s) {
  return s.x > 0 && s.y > 0 ? "" : "both sides must be greater than 0";
}

// Each point is compared only with the one before it, so (0,0), (0,0), (1,0) counts 2 and passes,
// while a single point repeated counts 1 and is refused.
std::string CheckChain(const std::vector<Vec2>& pts) {
  size_t distinct = 0;
  for (size_t i = 0; i < pts.size(); ++i)
    if (i == 0 || (pts[i] - pts[i - 1]).Length() > 1e-4f) ++distinct;
  return distinct >= 2 ? "" : "an edge needs at least 2 distinct points";
}

}  // namespace

// Box ------------------------------------------------------------------------------------------

void BoxCollider2D::Register() {
  auto t = Registry::Get().Type<BoxCollider2D>("BoxCollider2D");
  t.base<Collider2D>();
  t.field("size", &BoxCollider2D::size_, std::function<std::string(const Vec2&)>(CheckSize))
      .field("angle", &BoxCollider2D::angle_);
}

void BoxCollider2D::size(Vec2 s) {
  if (!CheckSize(s).empty()) return;
  size_ = s;
  Rebuild();
}

void BoxCollider2D::angle(float degrees) {
  angle_ = degrees;
  Rebuild();
}

// The corners turn about the frame's origin, and the builder adds the offset afterwards, so the
// box spins in place. A size of (2, 1) gives half extents (1, 0.5) and corners running
// counter-clockwise from (-1, -0.5).
void BoxCollider2D::BuildShapes(ShapeBuilder& out) const {
  Vec2 h = size_ * 0.5f;
  out.AddConvex({Vec2{-h.x, -h.y}.Rotated(angle_), Vec2{h.x, -h.y}.Rotated(angle_),
                 Vec2{h.x, h.y}.Rotated(angle_), Vec2{-h.x, h.y}.Rotated(angle_)});
}

// Circle ---------------------------------------------------------------------------------------

void CircleCollider2D::Register() {
  auto t = Registry::Get().Type<CircleCollider2D>("CircleCollider2D");
  t.base<Collider2D>();
  t.field("radius", &CircleCollider2D::radius_,
          std::function<std::string(const float&)>(CheckPositive));
}

void CircleCollider2D::radius(float r) {
  if (r <= 0) return;
  radius_ = r;
  Rebuild();
}

void CircleCollider2D::BuildShapes(ShapeBuilder& out) const { out.AddCircle({0, 0}, radius_); }

// Polygon --------------------------------------------------------------------------------------

void PolygonCollider2D::Register() {
  auto t = Registry::Get().Type<PolygonCollider2D>("PolygonCollider2D");
  t.base<Collider2D>();
  t.field("points", &PolygonCollider2D::points_,
          std::function<std::string(const std::vector<Vec2>&)>(polygon::Problem));
}

bool PolygonCollider2D::points(std::vector<Vec2> outline) {
  if (std::string problem = polygon::Problem(outline); !problem.empty()) {
    Console::Error((object() ? object()->Path() + ": " : "") + "PolygonCollider2D: " + problem);
    return false;
  }
  points_ = std::move(outline);
  // Must come before Rebuild, or the fixtures would be made from the previous outline's pieces.
  Partition();
  Rebuild();
  return true;
}

// points_ is a registered field and can be filled without the setter, so the pieces are brought up
// to date before the base class wakes.
void PolygonCollider2D::Awake() {
  Partition();
  Collider2D::Awake();
}

void PolygonCollider2D::Partition() {
  // Cutting is skipped while the outline is unchanged. The check for empty pieces_ makes the first
  // call go through even if both outlines are still empty.
  if (points_ == partitioned_ && !pieces_.empty()) return;
  // The vertex limit keeps each piece within what AddConvex accepts.
  pieces_ = polygon::ConvexPieces(points_, b2_maxPolygonVertices);
  partitioned_ = points_;
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& out) const {
  for (auto& piece : pieces_) out.AddConvex(piece);
}

// Edge -----------------------------------------------------------------------------------------

void EdgeCollider2D::Register() {
  auto t = Registry::Get().Type<EdgeCollider2D>("EdgeCollider2D");
  t.base<Collider2D>();
  t.field("points", &EdgeCollider2D::points_,
          std::function<std::string(const std::vector<Vec2>&)>(CheckChain))
      .field("loop", &EdgeCollider2D::loop_);
}

void EdgeCollider2D::points(std::vector<Vec2> chain) {
  // Unlike the polygon setter, this refuses without logging or telling the caller.
  if (!CheckChain(chain).empty()) return;
  points_ = std::move(chain);
  Rebuild();
}

void EdgeCollider2D::loop(bool closed) {
  loop_ = closed;
  Rebuild();
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& out) const { out.AddChain(points_, loop_); }

}  // namespace eng
