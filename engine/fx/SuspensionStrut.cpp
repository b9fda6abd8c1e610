/*
 * Draws a shock absorber and its coil between a wheel joint's mount and the wheel. Ends works out
 * both points afresh from the joint on each call, and length, WorldBounds and Draw all start from
 * it, so no geometry is kept between frames. Draw then works in pixels, scaling its widths by the
 * view's pixels per unit.
 */
#include "engine/fx/SuspensionStrut.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/WheelJoint2D.h"

namespace eng {

SuspensionStrut::SuspensionStrut() { sortingOrder = 5; }

float SuspensionStrut::Reach() const {
  if (reach > 0) return reach;
  WheelJoint2D* j = joint.get();
  Rigidbody2D* wheel = j ? j->connectedBody.get() : nullptr;
  // Half a metre stands in when there is no wheel or no circle collider. A circle of radius 0.4 on
  // an object scaled by 1.5 gives 0.6, so a reach of 0.66.
  float radius = 0.5f;
  if (wheel)
    if (auto* circle = wheel->object()->GetComponent<CircleCollider2D>())
      radius = circle->radius() * std::abs(wheel->object()->lossyScale().x);
  return radius * 1.1f;
}

bool SuspensionStrut::Ends(Vec2& top, Vec2& bottom) const {
  WheelJoint2D* j = joint.get();
  if (!j || !j->attachedRigidbody()) return false;
  Rigidbody2D* wheel = j->connectedBody.get();
  if (!wheel) return false;
  // An axis of almost no length cannot be normalised, so the joint's local up replaces it.
  Vec2 axis = j->axis.Length() > 1e-6f ? j->axis / j->axis.Length() : Vec2{0, 1};
  top = j->object()->TransformPoint(j->anchor + axis * Reach());
  bottom = wheel->object()->position().xy();
  return true;
}

float SuspensionStrut::length() const {
  Vec2 top, bottom;
  return Ends(top, bottom) ? (top - bottom).Length() : 0.f;
}

bool SuspensionStrut::WorldBounds(Vec2& center, float& radius) const {
  Vec2 top, bottom;
  if (!Ends(top, bottom)) {
    center = object()->position().xy();
    radius = 0;
    return true;
  }
  center = (top + bottom) * 0.5f;
  // The added width leaves room for the coil, which swings 0.6 of it to either side.
  radius = (top - bottom).Length() * 0.5f + width;
  return true;
}

void SuspensionStrut::Draw(Painter& painter, const View& view) {
  Vec2 topW, bottomW;
  if (!Ends(topW, bottomW)) return;
  float k = view.PixelsPerUnit();
  Vec2 top = view.WorldToScreen(topW), bottom = view.WorldToScreen(bottomW);
  Vec2 along = bottom - top;
  float len = along.Length();
  // Also keeps the division below away from zero.
  if (len < 1) return;
  Vec2 dir = along / len, side{-dir.y, dir.x};
  // The edge stays at least a pixel thick when zoomed out: at 10 pixels per metre, 0.4 becomes 1.
  float w = width * k, edge = std::max(0.04f * k, 1.f);

  // The damper: a wide body hanging from the mount, a thin chrome rod from it to the hub.
  Vec2 bodyEnd = top + dir * std::min(len * 0.55f, 0.5f * Reach() * k);
  // Each outline goes down first and wider by an edge on both sides, so the colour over it leaves
  // a border.
  painter.Line(top, bottom, outline, w * 0.45f + 2 * edge);
  painter.Line(top, bottom, rod, w * 0.45f);
  painter.Line(top, bodyEnd, outline, w * 0.8f + 2 * edge);
  painter.Line(top, bodyEnd, rod, w * 0.8f);

  // The coil, pressed together as the wheel rises: its turns span the whole strut.
  int n = std::max(coils, 1) * 2;
  Vec2 prev = top;
  for (int i = 1; i <= n; ++i) {
    float t = float(i) / float(n);
    // Odd points swing to one side, even ones to the other, and the last returns to the centre
    // line to meet the hub. 5 coils make 10 segments.
    Vec2 p = top + along * t + side * (i == n ? 0.f : (i % 2 ? w * 0.6f : -w * 0.6f));
    painter.Line(prev, p, outline, edge * 2.6f);
    painter.Line(prev, p, spring, edge * 1.4f);
    prev = p;
  }
  painter.FillCircle(top, w * 0.4f, outline);
  painter.FillCircle(top, w * 0.4f - edge, rod);
}

void SuspensionStrut::Register() {
  Registry::Get()
      .Type<SuspensionStrut>("SuspensionStrut")
      .field("joint", &SuspensionStrut::joint)
      .field("reach", &SuspensionStrut::reach)
      .field("width", &SuspensionStrut::width)
      .field("coils", &SuspensionStrut::coils)
      .field("rod", &SuspensionStrut::rod)
      .field("outline", &SuspensionStrut::outline)
      .field("spring", &SuspensionStrut::spring)
      .field("sortingOrder", &SuspensionStrut::sortingOrder);
}

}  // namespace eng
