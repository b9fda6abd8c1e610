/*
 * Implements three small components: a log line after a delay, motion scaled by frame time, and
 * event lists run at start and later.
 */
#include "engine/data/Builtins.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

void ConsoleMessage::Start() { StartSequence(After()); }

Sequence ConsoleMessage::After() {
  if (delay > 0) co_await Wait{delay};
  Console::Log(message);
}

void ConsoleMessage::Say(std::string text) { Console::Log(text); }

void Mover::Update() {
  float dt = Time().deltaTime;
  Object* o = object();
  Vec3 p = o->localPosition();
  o->localPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
  if (spin != 0) o->localRotation(o->localRotation() + spin * dt);
}

void StartEvents::Start() {
  onStart.Invoke();
  // Emptiness is tested once, here, so a listener added to an empty afterDelay after Start is not
  // called by this timer.
  if (!afterDelay.empty()) Invoke([this] { afterDelay.Invoke(); }, delay);
}

}  // namespace eng
