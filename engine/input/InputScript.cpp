#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input/Input.h"

namespace eng {

using nlohmann::json;

bool InputScript::Parse(const std::string& text, float frameTime, std::string& error) {
  events_.clear();
  next_ = 0;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("events") ||
      !doc["events"].is_array()) {
    error = "an input script is {\"events\": [...]}";
    return false;
  }
  int i = 0;
  for (auto& e : doc["events"]) {
    std::string at = "event " + std::to_string(i++) + ": ";
    if (!e.is_object()) {
      error = at + "expected an object";
      return false;
    }
    Event ev;
    if (e.contains("frame") && e["frame"].is_number_integer()) {
      ev.frame = e["frame"].get<long>();
    } else if (e.contains("time") && e["time"].is_number()) {
      ev.frame = std::lround(e["time"].get<double>() / frameTime);
    } else {
      error = at + "needs \"frame\" (whole number) or \"time\" (seconds)";
      return false;
    }
    if (ev.frame < 0) {
      error = at + "frame must not be negative";
      return false;
    }
    auto str = [&](const char* k) { return e.contains(k) && e[k].is_string(); };
    if (str("key")) {
      ev.kind = "key";
      ev.name = e["key"];
      ev.down = e.value("down", true);
    } else if (str("touch")) {
      ev.kind = "touch";
      ev.name = e["touch"];
      if (ev.name != "down" && ev.name != "move" && ev.name != "up") {
        error = at + "touch is \"down\", \"move\" or \"up\"";
        return false;
      }
      ev.id = e.value("id", 0);
      ev.value = {e.value("x", 0.f), e.value("y", 0.f)};
    } else if (e.contains("tap") && e["tap"].is_array() && e["tap"].size() == 2) {
      ev.kind = "tap";
      ev.value = {e["tap"][0].get<float>(), e["tap"][1].get<float>()};
    } else if (e.contains("tapWorld")) {
      const json& v = e["tapWorld"];
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        error = at + "\"tapWorld\" needs [x, y] in world units";
        return false;
      }
      ev.kind = "tapWorld";
      ev.value = {v[0].get<float>(), v[1].get<float>()};
    } else if (str("tapObject")) {
      ev.kind = "tapObject";
      ev.name = e["tapObject"];
    } else if (str("press")) {
      ev.kind = "press";
      ev.name = e["press"];
    } else if (str("joystick")) {
      ev.kind = "joystick";
      ev.name = e["joystick"];
      ev.value = {e.value("x", 0.f), e.value("y", 0.f)};
    } else if (str("text")) {
      ev.kind = "text";
      ev.name = e["text"];
    } else {
      error = at +
              "needs one of \"key\", \"touch\", \"tap\", \"tapWorld\", \"tapObject\", "
              "\"press\", \"joystick\", \"text\"";
      return false;
    }
    events_.push_back(ev);
  }
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::LoadFile(const std::string& path, float frameTime, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!Parse(ss.str(), frameTime, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void InputScript::Apply(long frame, std::vector<std::string>& problems) {
  for (auto it = pendingTapUps_.begin(); it != pendingTapUps_.end();) {
    if (it->first <= frame) {
      Input::TouchUp(it->second.id, it->second.value);
      it = pendingTapUps_.erase(it);
    } else {
      ++it;
    }
  }
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const Event& e = events_[next_++];
    if (e.kind == "key") {
      e.down ? Input::KeyDown(e.name) : Input::KeyUp(e.name);
    } else if (e.kind == "touch") {
      if (e.name == "down")
        Input::TouchDown(e.id, e.value);
      else if (e.name == "move")
        Input::TouchMove(e.id, e.value);
      else
        Input::TouchUp(e.id, e.value);
    } else if (e.kind == "tap") {
      Event up = e;
      up.id = 9;  // a touch id of its own, so it does not cut a held drag
      Input::TouchDown(up.id, e.value);
      pendingTapUps_.push_back({frame + 1, up});
    } else if (e.kind == "tapWorld" || e.kind == "tapObject") {
      Vec2 world = e.value, screen;
      std::string where = "frame " + std::to_string(frame) + ": ";
      if (e.kind == "tapObject" &&
          !(Input::objectPosition && Input::objectPosition(e.name, world))) {
        problems.push_back(where + "no object \"" + e.name + "\" to tap");
      } else if (!Input::worldToScreen || !Input::worldToScreen(world, screen)) {
        problems.push_back(where + "no camera to tap the world through");
      } else {
        Event up = e;
        up.id = 9;
        up.value = screen;
        Input::TouchDown(up.id, screen);
        pendingTapUps_.push_back({frame + 1, up});
      }
    } else if (e.kind == "press") {
      if (!Input::pressControl || !Input::pressControl(e.name))
        problems.push_back("frame " + std::to_string(frame) + ": no control \"" + e.name +
                           "\" to press");
    } else if (e.kind == "joystick") {
      if (Input::holdJoystick)
        Input::holdJoystick(e.name, e.value);
      else
        problems.push_back("frame " + std::to_string(frame) + ": no joysticks in this build");
    } else if (e.kind == "text") {
      Input::TypeText(e.name);
    }
  }
}

}  // namespace eng
