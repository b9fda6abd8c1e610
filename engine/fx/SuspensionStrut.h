#pragma once
// The suspension drawn working: a shock absorber and its coil spring from a mount on the
// chassis down to the wheel's centre, stretched and squeezed as the wheel travels on its axle.
// It sits on the wheel joint's object and draws nothing once the joint or either body is gone.
//
// - The mount is `reach` metres above the joint's anchor along the joint's axis (0: the wheel's
//   radius and a tenth more), so the strut is `reach - travel` long, travel being the joint's
//   translation (up the axis positive).
// - Widths in metres; colours those of the style guide's chrome rams and the spring's hazard
//   yellow.
#include "engine/render/Renderers.h"

namespace eng {

class WheelJoint2D;

class SuspensionStrut : public Renderer {
 public:
  SuspensionStrut();
  static void Register();
  Handle<WheelJoint2D> joint;
  float reach = 0;
  float width = 0.16f;
  int coils = 5;
  Color rod{0.847f, 0.867f, 0.886f, 1};      // #d8dde2
  Color outline{0.424f, 0.451f, 0.478f, 1};  // #6c737a
  Color spring{0.949f, 0.761f, 0.188f, 1};   // #f2c230

  // The mount and the wheel's centre, world units; false when there is nothing to draw.
  bool Ends(Vec2& top, Vec2& bottom) const;
  float length() const;

  void Draw(Painter& painter, const View& view) override;
  bool WorldBounds(Vec2& center, float& radius) const override;

 private:
  float Reach() const;
};

}  // namespace eng
