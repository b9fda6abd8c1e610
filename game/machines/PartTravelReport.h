#pragma once
// Watches every working part of every vehicle in the scene while that vehicle is driven, and
// reports as "partTravel" how far each part travelled and whether it kept within its bounds:
// the sections of a telescoping part their local coordinate, a rope its scale, an arm its hinge
// angle and a magnet its force. The garage run uses it to show that every part works end to end.
// The ranges are plain numbers kept each frame; the report's JSON is made only when the report
// is read (a live fact), and taken as it stands when the component goes.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class MachineController;

class PartTravelReport : public eng::Component {
 public:
  static void Register();

  std::string key = "partTravel";
  // Degrees an arm may pass its hinge limit and still count as inside: a heavy arm presses a
  // little way into the limit before the joint holds it.
  float hingeTolerance = 3;

  // One travelled range against the bounds it must keep to.
  struct Range {
    float min = 0, max = 0;
    float lower = 0, upper = 0;
    bool bounded = true;  // false for a hinge without limits
    bool seen = false;
    void Add(float value);
    bool Inside(float tolerance) const;
  };
  enum class Kind { Linear, Hinge, Rope, Magnet };
  struct Track {
    Kind kind = Kind::Linear;
    int slot = 0;
    eng::Handle<eng::Component> controller;
    std::vector<Range> ranges;  // one per sliding section, otherwise one
  };
  struct Vehicle {
    eng::Handle<MachineController> machine;
    std::string object;
    std::vector<Track> parts;
  };

  const std::vector<Vehicle>& vehicles() const { return vehicles_; }
  nlohmann::json ToJson() const;

  void Start() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Watch(MachineController& machine);
  // Reads the part's bounds and, when record is set, adds its present value to its range.
  void Sample(const MachineController& machine, Track& track, bool record) const;
  float Tolerance(Kind kind) const;
  void Publish();
  std::vector<Vehicle> vehicles_;
  bool started_ = false;
  uint64_t live_ = 0;  // the report's live fact, 0 while none
};
