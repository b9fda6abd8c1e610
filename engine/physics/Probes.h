#pragma once
// Small components that say what the physics did, for the sandbox and headless runs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

// Writes "enter NAME" and "exit NAME" to the console as objects enter and leave this object's
// trigger colliders.
class TriggerLog : public Component {
 public:
  static void Register();
  std::string prefix;  // put before each line, e.g. "zone: "
  void OnOverlapBegin(const Contact& c) override;
  void OnOverlapEnd(const Contact& c) override;

 private:
  // Names kept from the enter, so a destroyed object's exit still names it.
  std::vector<std::pair<Handle<Object>, std::string>> inside_;
};

// Reports to the run report how far its object has moved in x since it started: "<key>" or, by
// default, "<object name>MovedX". A live fact: read when the report is, kept at its last value
// while the component is off or gone.
class TravelReport : public Component {
 public:
  static void Register();
  std::string key;
  float movedX() const;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string Key() const;
  void Watch();
  float startX_ = 0;
  bool started_ = false;
  uint64_t live_ = 0;  // the report's live fact, 0 while none
};

// Appends its object's world position to the run report every `interval` seconds of game time,
// as [seconds since start, x, y] under "<key>" (by default "<object name>Trace"), so a headless
// run shows how something moved over time.
class PositionTrace : public Component {
 public:
  static void Register();
  std::string key;
  float interval = 0.25f;  // game seconds between samples; the first is taken at start
  void Start() override;
  void Update() override;

 private:
  std::string Key() const;
  void Sample();
  float startTime_ = 0;
  float nextAt_ = 0;
};

}  // namespace eng
