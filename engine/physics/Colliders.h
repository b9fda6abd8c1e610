#pragma once
// The collider shapes. Sizes and points are in the object's own frame, before its scale.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace eng {

class BoxCollider2D : public Collider2D {
 public:
  static void Register();
  Vec2 size() const { return size_; }
  void size(Vec2 s);
  float angle() const { return angle_; }  // degrees, about the offset
  void angle(float degrees);

 protected:
  void BuildShapes(ShapeBuilder& out) const override;

 private:
  Vec2 size_{1, 1};
  float angle_ = 0;
};

class CircleCollider2D : public Collider2D {
 public:
  static void Register();
  float radius() const { return radius_; }
  void radius(float r);

 protected:
  void BuildShapes(ShapeBuilder& out) const override;

 private:
  float radius_ = 0.5f;
};

// Any simple polygon; a concave one becomes several convex pieces on the same body.
class PolygonCollider2D : public Collider2D {
 public:
  static void Register();
  const std::vector<Vec2>& points() const { return points_; }
  // Refuses (and logs) an outline that is not a simple polygon, keeping the old one.
  bool points(std::vector<Vec2> outline);
  size_t pieceCount() const { return pieces_.size(); }

  void Awake() override;

 protected:
  void BuildShapes(ShapeBuilder& out) const override;

 private:
  void Partition();
  std::vector<Vec2> points_;
  std::vector<std::vector<Vec2>> pieces_;  // convex, from points_
  std::vector<Vec2> partitioned_;          // the outline pieces_ were made from
};

// A chain of segments, for ground and walls. It stops things on the left of its direction of
// travel: points listed from left to right hold things up, and a loop listed counter-clockwise
// keeps things inside it.
class EdgeCollider2D : public Collider2D {
 public:
  static void Register();
  const std::vector<Vec2>& points() const { return points_; }
  void points(std::vector<Vec2> chain);
  bool loop() const { return loop_; }
  void loop(bool closed);

 protected:
  void BuildShapes(ShapeBuilder& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
  bool loop_ = false;
};

}  // namespace eng
