#include "engine/input/Gamepad.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace eng {
namespace {

// The key name a pad button is fed as; null for buttons the game does not use.
const char* PadKey(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "Pad A";
    case SDL_CONTROLLER_BUTTON_B:
      return "Pad B";
    case SDL_CONTROLLER_BUTTON_START:
      return "Pad Start";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "Pad LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "Pad RB";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "Pad Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "Pad Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "Pad Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "Pad Right";
    default:
      return nullptr;
  }
}

struct Pad {
  SDL_GameController* device = nullptr;  // null for a pad known only from its events
  float axes[SDL_CONTROLLER_AXIS_MAX] = {};
  bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
};

struct State {
  std::map<SDL_JoystickID, Pad> pads;
  SDL_JoystickID last = -1;  // the controller the player touched last
};

State& S() {
  static State s;
  return s;
}

const Pad* LastPad() {
  auto& s = S();
  auto it = s.pads.find(s.last);
  return it == s.pads.end() ? nullptr : &it->second;
}

float AxisValue(Sint16 raw) { return Clamp(raw / 32767.f, -1.f, 1.f); }

}  // namespace

void Gamepad::HandleEvent(const SDL_Event& e) {
  auto& s = S();
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event `which` is a device index; everything after uses the instance id.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        Console::Warn(std::string("could not open game controller: ") + SDL_GetError());
        return;
      }
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      s.pads[id].device = c;
      s.last = id;
      Console::Log(std::string("game controller connected: ") +
                   (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = s.pads.find(e.cdevice.which);
      if (it == s.pads.end()) return;
      if (it->second.device) SDL_GameControllerClose(it->second.device);
      s.pads.erase(it);
      if (s.last == e.cdevice.which) s.last = s.pads.empty() ? -1 : s.pads.begin()->first;
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return;
      s.pads[e.caxis.which].axes[e.caxis.axis] = AxisValue(e.caxis.value);
      s.last = e.caxis.which;
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) return;
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      s.pads[e.cbutton.which].buttons[e.cbutton.button] = down;
      s.last = e.cbutton.which;
      // The pad's Back and B buttons are the game's back key, as Escape is on the keyboard.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ||
          e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
        down ? Input::KeyDown("AC Back") : Input::KeyUp("AC Back");
      // The rest reach the game as keys of their own, so menus and levels read them (and input
      // scripts play them) like any key.
      if (const char* key = PadKey(e.cbutton.button))
        down ? Input::KeyDown(key) : Input::KeyUp(key);
      return;
    }
    default:
      return;
  }
}

Vec2 Gamepad::StickValue(Stick which) {
  const Pad* p = LastPad();
  if (!p) return {};
  Vec2 v = which == Stick::Left
               ? Vec2{p->axes[SDL_CONTROLLER_AXIS_LEFTX], -p->axes[SDL_CONTROLLER_AXIS_LEFTY]}
               : Vec2{p->axes[SDL_CONTROLLER_AXIS_RIGHTX], -p->axes[SDL_CONTROLLER_AXIS_RIGHTY]};
  float m = v.Length();
  if (m < kRestZone) return {};
  return m > 1 ? v / m : v;
}

bool Gamepad::Button(SDL_GameControllerButton button) {
  const Pad* p = LastPad();
  return p && button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX && p->buttons[button];
}

int Gamepad::ConnectedCount() {
  int n = 0;
  for (auto& [id, pad] : S().pads) n += pad.device != nullptr;
  return n;
}

void Gamepad::ClearState() {
  auto& s = S();
  for (auto it = s.pads.begin(); it != s.pads.end();) {
    if (!it->second.device) {
      it = s.pads.erase(it);
      continue;
    }
    it->second = Pad{it->second.device};
    ++it;
  }
}

void Gamepad::CloseAll() {
  auto& s = S();
  for (auto& [id, pad] : s.pads)
    if (pad.device) SDL_GameControllerClose(pad.device);
  s.pads.clear();
  s.last = -1;
}

}  // namespace eng
