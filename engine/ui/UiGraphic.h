#pragma once
#include "engine/core/Component.h"
#include "engine/ui/UiLayout.h"

namespace eng {

inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Anything a canvas draws or that can be hit by a touch. The canvas draws its objects in tree
// order (children over their parents) and each object's graphics in component order.
class UiGraphic : public Component {
 public:
  virtual void Draw(Painter& painter, const UiNode& node) = 0;
  // Whether a touch on this object's rect stops here (and goes to the control it belongs to)
  // instead of falling through to whatever lies below.
  virtual bool RaycastTarget() const { return false; }
};

}  // namespace eng
