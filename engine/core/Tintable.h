#pragma once
#include "engine/core/Math.h"

namespace eng {

// Anything drawn with a colour (sprites, shapes, interface images and labels). Animations and
// fades change colour and alpha through this, without knowing which kind of drawing it is.
class Tintable {
 public:
  virtual ~Tintable() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
};

}  // namespace eng
