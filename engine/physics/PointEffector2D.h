#pragma once
// A radial force field: every step it pushes (positive magnitude) or pulls (negative) the
// dynamic bodies overlapping this object's trigger colliders, from this object's position.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class PhysicsSystem;

enum class EffectorForceMode2D { Constant, InverseLinear, InverseSquared };
enum class EffectorSelection2D { Rigidbody, Collider };

class PointEffector2D : public Component {
 public:
  static void Register();

  // All read every step.
  float forceMagnitude = 0;  // newtons at a distance of 1 (scaled); negative attracts
  EffectorForceMode2D forceMode = EffectorForceMode2D::Constant;
  float distanceScale = 1;  // distances are multiplied by this before the force falls off
  // Where the force acts: a body's centre of mass, or the middle of its touching collider
  // (which also turns it).
  EffectorSelection2D forceTarget = EffectorSelection2D::Rigidbody;
  float drag = 0;  // linear and angular drag on bodies inside the field
  float angularDrag = 0;
  std::vector<std::string> colliderMask;  // layer names it acts on; empty: every layer

  // The force it would put on something at that distance (metres).
  float ForceAt(float distance) const;

  void Awake() override;
  void OnDestroy() override;
  void Apply(float dt);  // from the system, before each step

 private:
  uint32_t Mask();
  PhysicsSystem* system_ = nullptr;
  std::vector<std::string> maskNames_;
  uint32_t mask_ = ~0u;
  bool maskResolved_ = false;
};

}  // namespace eng
