#pragma once
// Questions asked of the physics world: casts and point tests against chosen layers, and the
// world-wide settings. Layer masks have one bit per layer index; names go through the world.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
  Handle<Object> object;
  Handle<Collider2D> collider;
  Handle<Rigidbody2D> rigidbody;  // none for static colliders
  Vec2 point;
  Vec2 normal;         // of the surface hit, pointing back toward the cast
  float distance = 0;  // how far the cast went before the hit
  float fraction = 0;  // distance as a share of the cast's length
  explicit operator bool() const { return collider.IsSet(); }
};

class Physics2D {
 public:
  static constexpr uint32_t AllLayers = ~0u;

  static int NameToLayer(const std::string& name);  // -1 when unknown
  static uint32_t GetMask(const std::vector<std::string>& layerNames);

  // Sweeps a box (centre, full size, angle in degrees) along direction for distance and returns
  // the first collider of the given layer(s) it meets; one it starts inside is hit at distance
  // 0. Triggers count. A distance of 0 just tests the box where it is.
  static RaycastHit2D BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                              const std::string& layerName);
  static RaycastHit2D BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                              uint32_t layerMask = AllLayers);
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance,
                              uint32_t layerMask = AllLayers);
  static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = AllLayers);
  // Every collider of the given layer(s) that holds the point, triggers included.
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = AllLayers);

  static Vec2 gravity();
  static void gravity(Vec2 g);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace eng
