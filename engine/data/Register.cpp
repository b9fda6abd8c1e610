/*
 * Describes three general-purpose components to the registry; the strings are the names data must
 * use, matched exactly, so changing one here breaks scenes that mention it.
 */
#include "engine/data/Register.h"

#include "engine/data/Builtins.h"
#include "engine/data/Registry.h"

namespace eng {

void RegisterData() {
  auto& r = Registry::Get();
  r.Type<ConsoleMessage>("ConsoleMessage")
      .field("message", &ConsoleMessage::message)
      .field("delay", &ConsoleMessage::delay)
      .op("Say", &ConsoleMessage::Say);
  r.Type<Mover>("Mover").field("velocity", &Mover::velocity).field("spin", &Mover::spin);
  r.Type<StartEvents>("StartEvents")
      .field("onStart", &StartEvents::onStart)
      .field("afterDelay", &StartEvents::afterDelay)
      .field("delay", &StartEvents::delay);
}

}  // namespace eng
