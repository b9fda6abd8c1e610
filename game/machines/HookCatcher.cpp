#include "game/machines/HookCatcher.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/UIImage.h"

void HookCatcher::OnOverlapBegin(const eng::Contact& contact) {
  eng::Object* other = contact.other.get();
  if (!other || other->tag != pickableObjTag) return;
  // A newcomer becomes the load, even while another is held: that one stays where it is.
  _followableTransform = other;
}

void HookCatcher::OnOverlapEnd(const eng::Contact& contact) {
  // Out of reach again, so a far crate is never pulled to the hook by a later press.
  if (!_picked && _followableTransform.IsSet() && _followableTransform == contact.other)
    _followableTransform.reset();
}

void HookCatcher::PickOrDrop() {
  eng::Object* load = _followableTransform.get();
  if (!load) return;
  _picked = !_picked;
  if (eng::UIImage* image = hock.get()) image->image = _picked ? hockClosed : hockOpen;
  eng::Vec3 p = load->position();
  char where[64];
  std::snprintf(where, sizeof where, "(%.2f, %.2f)", p.x, p.y);
  eng::Console::Log(std::string("hook ") + (_picked ? "picked " : "dropped ") + load->name +
                    " at " + where);
  if (_picked)
    Hold(*load);
  else
    _followableTransform.reset();
}

void HookCatcher::Hold(eng::Object& load) {
  eng::Vec3 hook = object()->position();
  load.position({hook.x, hook.y - HangBelow, hook.z});
  if (auto* body = load.GetComponent<eng::Rigidbody2D>()) {
    body->velocity({0, 0});
    body->angularVelocity(0);
  }
}

void HookCatcher::Update() {
  if (!_picked) return;
  if (eng::Object* load = _followableTransform.get()) {
    Hold(*load);
    return;
  }
  // The held load was destroyed: the hook is empty again, so the next press picks.
  _picked = false;
  _followableTransform.reset();
  if (eng::UIImage* image = hock.get()) image->image = hockOpen;
}
