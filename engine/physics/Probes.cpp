/*
 * Turns what the physics does into text and numbers without changing a body: overlap callbacks
 * become console lines, and positions become report entries. Both report probes take their
 * baseline in Start, so later figures are relative to that moment, and both write under Key(),
 * which falls back to a name built from the object's.
 */
#include "engine/physics/Probes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace eng {

void TriggerLog::Register() {
  Registry::Get().Type<TriggerLog>("TriggerLog").field("prefix", &TriggerLog::prefix);
}

void TriggerLog::OnOverlapBegin(const Contact& c) {
  std::string name = c.other ? c.other->name : "?";
  inside_.push_back({c.other, name});
  Console::Log(prefix + "enter " + name);
}

void TriggerLog::OnOverlapEnd(const Contact& c) {
  std::string name = c.other ? c.other->name : "?";
  auto it = std::find_if(inside_.begin(), inside_.end(),
                         [&](auto& entry) { return entry.first == c.other; });
  // The name stored on enter replaces the "?" of a handle that no longer resolves. One entry goes
  // per exit.
  if (it != inside_.end()) {
    name = it->second;
    inside_.erase(it);
  }
  Console::Log(prefix + "exit " + name);
}

void TravelReport::Register() {
  Registry::Get().Type<TravelReport>("TravelReport").field("key", &TravelReport::key);
}

std::string TravelReport::Key() const { return key.empty() ? object()->name + "MovedX" : key; }

float TravelReport::movedX() const { return object()->position().x - startX_; }

void TravelReport::Start() {
  startX_ = object()->position().x;
  started_ = true;
  Watch();
}

void TravelReport::OnEnable() {
  // Before Start there is no startX_ to measure from, so an earlier enable leaves the watching to
  // Start.
  if (started_) Watch();
}

void TravelReport::OnDisable() {
  Report::EndLive(live_);
  live_ = 0;
}

void TravelReport::Watch() {
  // Start and OnEnable can both get here; the check keeps it to one live fact.
  if (live_) return;
  live_ = Report::AddLive(Key(), [this] { return nlohmann::json(movedX()); });
}

void PositionTrace::Register() {
  Registry::Get()
      .Type<PositionTrace>("PositionTrace")
      .field("key", &PositionTrace::key)
      .field("interval", &PositionTrace::interval,
             std::function<std::string(const float&)>([](const float& seconds) {
               return std::string(seconds > 0 ? "" : "must be more than 0");
             }));
}

std::string PositionTrace::Key() const { return key.empty() ? object()->name + "Trace" : key; }

void PositionTrace::Sample() {
  Vec3 p = object()->position();
  float t = Time().time - startTime_;
  // Rounded so the report reads as a table rather than a wall of digits.
  auto r = [](float v) { return std::round(v * 1000.f) / 1000.f; };
  Report::Append(Key(), nlohmann::json::array({r(t), r(p.x), r(p.y)}));
}

void PositionTrace::Start() {
  startTime_ = Time().time;
  nextAt_ = startTime_;
  Report::Set(Key(), nlohmann::json::array());
  Sample();
  nextAt_ += interval;
}

void PositionTrace::Update() {
  // The small margin accepts a frame that lands a rounding error early. nextAt_ advances by
  // interval, not from the current time, so 0.25 from a start at 2.0 keeps the marks 2.25, 2.5,
  // 2.75 even when frames run late.
  if (Time().time + 1e-4f < nextAt_) return;
  Sample();
  nextAt_ += interval;
}

}  // namespace eng
