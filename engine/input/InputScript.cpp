/*
 * Turns a JSON list of timed input events into calls on Input, so a run can be played without a
 * person. Parse checks the entries and sorts them by frame, and LoadFile does the same from disk.
 * Apply is then called with rising frame numbers and feeds what has come due, keeping its place in
 * next_ and the releases it owes for taps in pendingTapUps_. Events that depend on the interface
 * or the camera go through the hooks on Input, and what they cannot do is added to the problems
 * list.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input/Input.h"

namespace eng {

using nlohmann::json;

namespace {

// Field readers that say what is wrong instead of throwing: a recorded script is outside input.
struct EventFields {
  const json& e;
  std::string at;
  std::string& error;

  // Writes the caller's error string and returns false, so a reader can report and leave in one
  // statement.
  bool Fail(const std::string& what) {
    error = at + what;
    return false;
  }
  // A finite number within +-limit, or `fallback` when absent.
  bool Number(const char* key, float fallback, float limit, float& out) {
    auto it = e.find(key);
    if (it == e.end()) {
      out = fallback;
      return true;
    }
    if (!it->is_number()) return Fail(std::string("\"") + key + "\" must be a number");
    double v = it->get<double>();
    // The range is checked on the double, before narrowing, so a huge value is refused instead of
    // overflowing the float.
    if (!std::isfinite(v) || std::abs(v) > limit)
      return Fail(std::string("\"") + key + "\" must be a number between -" +
                  std::to_string(static_cast<long>(limit)) + " and " +
                  std::to_string(static_cast<long>(limit)));
    out = static_cast<float>(v);
    return true;
  }
  bool Flag(const char* key, bool fallback, bool& out) {
    auto it = e.find(key);
    if (it == e.end()) {
      out = fallback;
      return true;
    }
    if (!it->is_boolean()) return Fail(std::string("\"") + key + "\" must be true or false");
    out = it->get<bool>();
    return true;
  }
  bool Whole(const char* key, int fallback, int& out) {
    auto it = e.find(key);
    if (it == e.end()) {
      out = fallback;
      return true;
    }
    // An unsigned value too large for long long turns negative in the conversion, so the lower
    // bound refuses it too.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000)
      return Fail(std::string("\"") + key + "\" must be a whole number from 0 to 1000");
    out = static_cast<int>(it->get<long long>());
    return true;
  }
  bool Pair(const char* key, float limit, Vec2& out, const char* what) {
    // The key must be present: reading a missing key from a const object is not allowed. Parse
    // calls this only after contains.
    const json& v = e[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()) ||
        std::abs(v[0].get<double>()) > limit || std::abs(v[1].get<double>()) > limit)
      return Fail(std::string("\"") + key + "\" needs [x, y] " + what);
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }
};

}  // namespace

bool InputScript::Parse(const std::string& text, float frameTime, std::string& error) {
  events_.clear();
  next_ = 0;
  if (text.size() > kMaxBytes) {
    error = "an input script is at most " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB";
    return false;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, tested first on the next
  // line.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("events") ||
      !doc["events"].is_array()) {
    error = "an input script is {\"events\": [...]}";
    return false;
  }
  if (doc["events"].size() > kMaxEvents) {
    error = "an input script has at most " + std::to_string(kMaxEvents) + " events";
    return false;
  }
  // Written as a negation so that NaN also falls back to 60 frames a second, as zero and negative
  // values do.
  if (!(frameTime > 0)) frameTime = 1.f / 60.f;
  int i = 0;
  for (auto& e : doc["events"]) {
    // Numbered from 0 in file order, before sorting, so a message points at the entry as written.
    std::string at = "event " + std::to_string(i++) + ": ";
    if (!e.is_object()) {
      error = at + "expected an object";
      return false;
    }
    EventFields f{e, at, error};
    Event ev;
    auto frame = e.find("frame");
    auto time = e.find("time");
    // A whole "frame" wins over "time". If "frame" is present with another type, the entry is
    // refused even when "time" is valid.
    if (frame != e.end() && frame->is_number_integer()) {
      long long n = frame->get<long long>();
      if (n < 0 || n > kMaxFrame)
        return f.Fail("\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame));
      ev.frame = static_cast<long>(n);
    } else if (frame == e.end() && time != e.end() && time->is_number()) {
      double seconds = time->get<double>();
      // Seconds become the nearest frame: at 60 frames a second, 0.5 gives 30 and 0.49 (29.4)
      // gives 29. The range test comes before rounding, because lround has no defined result for
      // values that do not fit.
      double frames = seconds / frameTime;
      if (!std::isfinite(frames) || frames < 0 || frames > kMaxFrame)
        return f.Fail("\"time\" must be seconds from 0 to " +
                      std::to_string(static_cast<long>(kMaxFrame * frameTime)) + ", got " +
                      time->dump());
      ev.frame = std::lround(frames);
    } else {
      return f.Fail("needs \"frame\" (whole number) or \"time\" (seconds)");
    }
    auto str = [&](const char* k) { return e.contains(k) && e[k].is_string(); };
    constexpr float kScreenLimit = 1e6f;
    // The first matching key decides the kind, so an entry with both "key" and "text" is a key
    // event. String kinds of the wrong type fall through to the final message, while "tap" and
    // "tapWorld" are matched by presence so that Pair can say what is wrong with their value.
    if (str("key")) {
      ev.kind = "key";
      ev.name = e["key"];
      if (!f.Flag("down", true, ev.down)) return false;
    } else if (str("touch")) {
      ev.kind = "touch";
      ev.name = e["touch"];
      if (ev.name != "down" && ev.name != "move" && ev.name != "up")
        return f.Fail("touch is \"down\", \"move\" or \"up\"");
      if (!f.Whole("id", 0, ev.id) || !f.Number("x", 0.f, kScreenLimit, ev.value.x) ||
          !f.Number("y", 0.f, kScreenLimit, ev.value.y))
        return false;
    } else if (e.contains("tap")) {
      ev.kind = "tap";
      if (!f.Pair("tap", kScreenLimit, ev.value, "in screen pixels")) return false;
    } else if (e.contains("tapWorld")) {
      ev.kind = "tapWorld";
      if (!f.Pair("tapWorld", kScreenLimit, ev.value, "in world units")) return false;
    } else if (str("tapObject")) {
      ev.kind = "tapObject";
      ev.name = e["tapObject"];
    } else if (str("press")) {
      ev.kind = "press";
      ev.name = e["press"];
    } else if (str("joystick")) {
      ev.kind = "joystick";
      ev.name = e["joystick"];
      if (!f.Number("x", 0.f, 1.f, ev.value.x) || !f.Number("y", 0.f, 1.f, ev.value.y))
        return false;
    } else if (str("text")) {
      ev.kind = "text";
      ev.name = e["text"];
    } else {
      error = at +
              "needs one of \"key\", \"touch\", \"tap\", \"tapWorld\", \"tapObject\", "
              "\"press\", \"joystick\", \"text\" (a string, or [x, y] for the taps)";
      return false;
    }
    events_.push_back(ev);
  }
  // Apply walks the list once from the front, so it must be in frame order. The stable sort keeps
  // file order within a frame, so a key down written before its up is still fed first.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::LoadFile(const std::string& path, float frameTime, std::string& error) {
  std::error_code ec;
  // A FIFO or a device would block the run or never end.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "cannot read " + path + ": not a regular file";
    return false;
  }
  // Tested before reading, so an oversized file is not pulled into memory; Parse repeats the limit
  // for text that did not come from a file.
  if (std::filesystem::file_size(path, ec) > kMaxBytes) {
    error =
        path + ": an input script is at most " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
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
  // Releases owed by earlier taps go first. Run after the new events, an old release would end a
  // new tap that uses the same touch id.
  for (auto it = pendingTapUps_.begin(); it != pendingTapUps_.end();) {
    if (it->first <= frame) {
      Input::TouchUp(it->second.id, it->second.value);
      it = pendingTapUps_.erase(it);
    } else {
      ++it;
    }
  }
  // Also catches up on skipped frames: with events at 3, 3 and 7, Apply(5) feeds the first two and
  // Apply(7) the third. next_ does not move back, so a lower frame number replays nothing.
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
      // Counted from the frame being applied, not the event's own, so a tap fed late still stays
      // down for a frame before its release.
      pendingTapUps_.push_back({frame + 1, up});
    } else if (e.kind == "tapWorld" || e.kind == "tapObject") {
      Vec2 world = e.value, screen;
      std::string where = "frame " + std::to_string(frame) + ": ";
      // The object's position is looked up now, at the moment of the tap, and replaces the unused
      // value. The hooks are tested before the call because calling an empty std::function throws.
      // On failure no touch is fed and the script goes on.
      if (e.kind == "tapObject" &&
          !(Input::objectPosition && Input::objectPosition(e.name, world))) {
        problems.push_back(where + "no object \"" + e.name + "\" to tap");
      } else if (!Input::worldToScreen || !Input::worldToScreen(world, screen)) {
        problems.push_back(where + "no camera to tap the world through");
      } else {
        Event up = e;
        up.id = 9;
        // The release reuses the pixel found at the press, so a camera that moves in between does
        // not shift it.
        up.value = screen;
        Input::TouchDown(up.id, screen);
        pendingTapUps_.push_back({frame + 1, up});
      }
    } else if (e.kind == "press") {
      // A missing hook and a hook that returns false are reported alike.
      if (!Input::pressControl || !Input::pressControl(e.name))
        problems.push_back("frame " + std::to_string(frame) + ": no control \"" + e.name +
                           "\" to press");
    } else if (e.kind == "joystick") {
      // This hook returns nothing, so an unknown joystick name cannot be reported from here.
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
