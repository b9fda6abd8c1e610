#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/ui/Joystick.h"

// One working part's slot on its vehicle: the stick that moves it, its speed factor, whether
// the stick's sense is reversed, and its looping sound (filled in by the part's controller).
struct MovingParts {
  eng::Handle<eng::Joystick> movementJoystick;
  float force = 0.25f;
  bool inverse = false;
  eng::Handle<eng::AudioSource> audioSource;
};
