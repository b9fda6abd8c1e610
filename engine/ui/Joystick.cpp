#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiScreen.h"

namespace eng {

namespace {
struct KeySet {
  const char *left, *right, *up, *down;
};
constexpr KeySet kArrows{"Left", "Right", "Up", "Down"};
constexpr KeySet kWasd{"A", "D", "W", "S"};
constexpr KeySet kIjkl{"J", "L", "I", "K"};

Vec2 FromKeys(const KeySet& k) {
  // Opposite keys held together cancel to 0.
  return {float(Input::GetKey(k.right)) - float(Input::GetKey(k.left)),
          float(Input::GetKey(k.up)) - float(Input::GetKey(k.down))};
}
}  // namespace

bool Joystick::KnownKeys(const std::string& k) {
  return k.empty() || k == "arrows" || k == "wasd" || k == "ijkl" || k == "arrows+wasd";
}
bool Joystick::KnownStick(const std::string& s) { return s.empty() || s == "left" || s == "right"; }

void Joystick::Apply(Vec2 raw, const UiNode* node) {
  float m = raw.Length();
  // With a dead zone of 0.2, length 0.2 reads 0 and 0.5 passes unchanged, not rescaled. Anything
  // longer than 1 keeps its direction: (3, 4) becomes (0.6, 0.8).
  if (m <= deadZone || m == 0)
    value_ = {};
  else
    value_ = m > 1 ? raw / m : raw;
  PlaceHandle(node);
}

void Joystick::PlaceHandle(const UiNode* node) {
  UIRect* h = handle.get();
  if (!h) return;
  // The handle's units are the stick's own: half its size is one radius.
  Rect u = node ? node->frame.local : FrameOf(*object(), UiScreen::Size()).local;
  // On a stick 200 units wide with handleRange 1, a value of 0.5 puts the handle 50 units from its
  // anchor.
  h->anchoredPosition = {value_.x * u.w / 2 * handleRange, value_.y * u.h / 2 * handleRange};
}

void Joystick::Reset() {
  value_ = {};
  captured_ = false;
  pressed_ = pressedInside_ = false;
  holding_ = false;
  hold_ = {};
  PlaceHandle(nullptr);
}

void Joystick::Hold(Vec2 v) {
  holding_ = !(v == Vec2{});
  hold_ = v;
  // At once, so code that holds a stick sees it move in the same frame; a finger still wins.
  if (!captured_) Apply(v, nullptr);
}

void Joystick::UpdateFromDevices(const UiNode* node) {
  if (captured_) return;
  if (holding_) return Apply(hold_, node);
  // Sources add up, so A and Left together give -2, which Apply cuts back to -1.
  Vec2 v;
  if (keys == "arrows" || keys == "arrows+wasd") v += FromKeys(kArrows);
  if (keys == "wasd" || keys == "arrows+wasd") v += FromKeys(kWasd);
  if (keys == "ijkl") v += FromKeys(kIjkl);
  if (gamepadStick == "left") v += Gamepad::StickValue(Gamepad::Stick::Left);
  if (gamepadStick == "right") v += Gamepad::StickValue(Gamepad::Stick::Right);
  Apply(v, node);
}

bool Joystick::OnPointerDown(const PointerEvent& e) {
  if (captured_) return false;  // one finger per stick
  Selectable::OnPointerDown(e);
  captured_ = true;
  pointer_ = e.pointerId;
  // The landing point already sets the value. captured_ and pointer_ must be set first, because
  // OnDrag ignores a finger that doesn't match them.
  OnDrag(e);
  return true;
}

void Joystick::OnDrag(const PointerEvent& e) {
  if (!captured_ || e.pointerId != pointer_) return;
  Selectable::OnDrag(e);
  const Rect& r = e.node.rect;
  if (r.w <= 0 || r.h <= 0) return;
  Vec2 c = r.Center();
  // Dividing by half the size gives radii: on a stick 100 wide, a touch 25 pixels right of centre
  // reads 0.5. The y difference is reversed so that up is positive.
  Apply({(e.position.x - c.x) / (r.w / 2), (c.y - e.position.y) / (r.h / 2)}, &e.node);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
  if (!captured_ || e.pointerId != pointer_) return;
  Selectable::OnPointerUp(e);
  captured_ = false;
  Apply({}, &e.node);
}

void Joystick::OnDisable() {
  Selectable::OnDisable();
  Reset();
}

void Joystick::Draw(Painter& painter, const UiNode& node) {
  const Rect& r = node.rect;
  Vec2 c = r.Center();
  float radius = std::min(r.w, r.h) / 2;
  float k = node.frame.PixelsPerUnit();
  // An image on the stick's object is its background; otherwise it draws a see-through disc
  // in the interface's look: ringed by an outline of its own hue, so it reads on any sky.
  if (!object()->GetComponent<UIImage>() && backgroundColor.a > 0) {
    painter.FillCircle(c, radius, backgroundColor);
    Color ring = UiTheme::OutlineOf(backgroundColor);
    ring.a = std::min(1.f, backgroundColor.a * 2.4f);
    float weight = std::max(1.f, UiTheme::kOutline * k);
    painter.OutlineRoundedRect({c.x - radius, c.y - radius, 2 * radius, 2 * radius}, radius, ring,
                               weight);
  }
  if (handle) return;  // the handle object draws itself where PlaceHandle put it
  Vec2 at{c.x + value_.x * r.w / 2 * handleRange, c.y - value_.y * r.h / 2 * handleRange};
  // The knob is a raised disc, as a button's face: its shadow below, its outline round it.
  float knob = radius * 0.4f;
  Color shadow = UiTheme::ShadowColor();
  shadow.a *= handleColor.a;
  painter.FillCircle({at.x, at.y + UiTheme::kShadow * k}, knob, shadow);
  UiTheme::DrawDisc(painter, at, knob, handleColor, k);
}

}  // namespace eng
