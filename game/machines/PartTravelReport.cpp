/*
 * Keeps, for each vehicle found at Start, the lowest and highest value its parts reached, and
 * turns them into JSON on request. Watch gathers a vehicle's controllers into tracks sorted by
 * slot and reads their bounds once; LateUpdate then samples the tracks of driven vehicles. Sample
 * fills the ranges that ToJson compares with their bounds. Publish gives the report a callback to
 * ToJson and OnDisable ends it.
 */
#include "game/machines/PartTravelReport.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PointEffector2D.h"
#include "game/machines/MachineController.h"
#include "game/machines/PartControllers.h"

namespace {

const char* KindName(PartTravelReport::Kind kind) {
  switch (kind) {
    case PartTravelReport::Kind::Linear:
      return "linear";
    case PartTravelReport::Kind::Hinge:
      return "hinge";
    case PartTravelReport::Kind::Rope:
      return "rope";
    case PartTravelReport::Kind::Magnet:
      return "magnet";
  }
  return "";
}

// The controllers of one kind that belong to this vehicle and to no vehicle nested inside it.
template <class T>
void Collect(MachineController& machine, PartTravelReport::Kind kind,
             std::vector<PartTravelReport::Track>& out) {
  std::vector<T*> found;
  machine.object()->GetComponentsInChildren<T>(found, true);
  for (T* c : found) {
    // The nearest vehicle above the part must be this one. Start watches each vehicle in turn, so
    // without the test a nested vehicle's part would be tracked twice.
    if (c->object()->template GetComponentInParent<MachineController>() != &machine) continue;
    PartTravelReport::Track track;
    track.kind = kind;
    track.slot = c->partIndexAtMachineController;
    track.controller = c;
    // Sample reads ranges[0] unchecked for the hinge, rope and magnet kinds, so a track needs at
    // least one range; Watch resizes the linear ones.
    track.ranges.resize(1);
    out.push_back(std::move(track));
  }
}

}  // namespace

void PartTravelReport::Register() {
  eng::Registry::Get()
      .Type<PartTravelReport>("PartTravelReport")
      .field("key", &PartTravelReport::key)
      .field("hingeTolerance", &PartTravelReport::hingeTolerance);
}

void PartTravelReport::Range::Add(float value) {
  if (!seen) {
    min = max = value;
    seen = true;
    return;
  }
  min = std::min(min, value);
  max = std::max(max, value);
}

// A range with no value yet, or without bounds, counts as inside. With an upper bound of 45 and a
// tolerance of 3, a highest value of 47 passes and 49 fails.
bool PartTravelReport::Range::Inside(float tolerance) const {
  if (!seen || !bounded) return true;
  return min >= lower - tolerance && max <= upper + tolerance;
}

void PartTravelReport::Start() {
  // Every object of the scene exists by now, so every vehicle and its parts can be found.
  for (MachineController* machine :
       eng::World::Current().FindObjectsOfType<MachineController>(true))
    Watch(*machine);
  // Until this is set, OnEnable publishes nothing, so the report cannot appear before the vehicles
  // are gathered.
  started_ = true;
  Publish();
}

void PartTravelReport::OnEnable() {
  if (started_) Publish();
}

void PartTravelReport::OnDisable() {
  eng::Report::EndLive(live_);
  live_ = 0;
}

void PartTravelReport::Publish() {
  // The callback captures this, so it must end before the component goes. The id test keeps Start
  // and OnEnable from adding a second one.
  if (!live_) live_ = eng::Report::AddLive(key, [this] { return ToJson(); });
}

void PartTravelReport::Watch(MachineController& machine) {
  Vehicle v;
  v.machine = &machine;
  v.object = machine.object()->name;
  // The linear parts are collected first because the loop below casts each track gathered so far
  // to LinearController.
  Collect<LinearController>(machine, Kind::Linear, v.parts);
  for (Track& t : v.parts) {
    // One range per section; only the first three ever move.
    auto* c = static_cast<LinearController*>(t.controller.get());
    t.ranges.resize(std::clamp<size_t>(c->parts.size(), 1, 3));
  }
  Collect<RotationController>(machine, Kind::Hinge, v.parts);
  Collect<RopeExtender>(machine, Kind::Rope, v.parts);
  Collect<MagnetManager>(machine, Kind::Magnet, v.parts);
  // Parts sharing a slot keep the order they were collected in: linear, hinge, rope, magnet.
  std::stable_sort(v.parts.begin(), v.parts.end(),
                   [](const Track& a, const Track& b) { return a.slot < b.slot; });
  // The bounds are known before anything moves, so a part never driven still shows them.
  for (Track& t : v.parts) Sample(machine, t, false);
  vehicles_.push_back(std::move(v));
}

void PartTravelReport::LateUpdate() {
  for (Vehicle& v : vehicles_) {
    MachineController* machine = v.machine.get();
    // Parts move only while their vehicle is driven; a rope, say, is brought into its range on
    // its vehicle's first driven frame.
    if (!machine || !machine->IsActive()) continue;
    for (Track& t : v.parts) Sample(*machine, t, true);
  }
}

// Bounds are read again on each call, so the whole travelled range is judged against the latest
// ones. A part whose controller is gone keeps its last range.
void PartTravelReport::Sample(const MachineController& machine, Track& track, bool record) const {
  eng::Component* controller = track.controller.get();
  if (!controller) return;
  switch (track.kind) {
    case Kind::Linear: {
      auto* c = static_cast<LinearController*>(controller);
      // Both tests matter: parts may hold more sections than the three ranges, or none while one
      // range exists.
      for (size_t i = 0; i < track.ranges.size() && i < c->parts.size(); ++i) {
        const Part& part = c->parts[i];
        eng::Object* section = part.objectReference.get();
        if (!section) continue;
        eng::Vec3 p = section->localPosition();
        Range& range = track.ranges[i];
        range.lower = part.minValue;
        range.upper = part.maxValue;
        if (record) range.Add(c->moveDirection == MoveDirection::X ? p.x : p.y);
      }
      break;
    }
    case Kind::Hinge: {
      auto* c = static_cast<RotationController*>(controller);
      eng::HingeJoint2D* hinge = c->hingeJoint.get();
      if (!hinge) return;
      Range& range = track.ranges[0];
      range.bounded = hinge->useLimits;
      range.lower = hinge->lowerAngle;
      range.upper = hinge->upperAngle;
      if (record) range.Add(hinge->jointAngle());
      break;
    }
    case Kind::Rope: {
      auto* c = static_cast<RopeExtender*>(controller);
      eng::Object* rope = c->rope.get();
      if (!rope) return;
      Range& range = track.ranges[0];
      range.lower = c->minScale;
      range.upper = c->maxScale;
      if (record) range.Add(rope->localScale().y);
      break;
    }
    case Kind::Magnet: {
      auto* c = static_cast<MagnetManager*>(controller);
      auto* effector = c->GetComponent<eng::PointEffector2D>();
      if (!effector) return;
      Range& range = track.ranges[0];
      // The slot comes from data, so it is checked before indexing movingParts; a magnet without a
      // slot is reported as unbounded.
      bool hasSlot = track.slot >= 0 && track.slot < int(machine.movingParts.size());
      // The absolute value keeps lower at or below upper when either factor is negative: 500 times
      // -2 gives -1000 to 1000.
      float limit =
          hasSlot ? std::abs(c->forceAdjustment * machine.movingParts[track.slot].force) : 0.f;
      range.bounded = hasSlot;
      range.lower = -limit;
      range.upper = limit;
      if (record) range.Add(effector->forceMagnitude);
      break;
    }
  }
}

float PartTravelReport::Tolerance(Kind kind) const {
  // Clamped values may still differ from their bound by a rounding step.
  return kind == Kind::Hinge ? hingeTolerance : 1e-3f;
}

nlohmann::json PartTravelReport::ToJson() const {
  nlohmann::json out = nlohmann::json::array();
  for (const Vehicle& v : vehicles_) {
    MachineController* machine = v.machine.get();
    nlohmann::json parts = nlohmann::json::array();
    for (const Track& t : v.parts) {
      nlohmann::json ranges = nlohmann::json::array();
      bool inside = true;
      for (const Range& range : t.ranges) {
        nlohmann::json r = {{"lower", range.lower}, {"upper", range.upper}};
        // Without a sample, min and max are left out, since their zeros would look like measured
        // values.
        if (range.seen) {
          r["min"] = range.min;
          r["max"] = range.max;
        }
        if (!range.bounded) r["bounded"] = false;
        ranges.push_back(std::move(r));
        inside = inside && range.Inside(Tolerance(t.kind));
      }
      parts.push_back(
          {{"slot", t.slot}, {"kind", KindName(t.kind)}, {"inBounds", inside}, {"ranges", ranges}});
    }
    // The vehicle may be gone when the report is read: its object name was copied in Watch, but
    // its vehicle name then comes out empty.
    out.push_back({{"vehicle", machine ? ToString(machine->vehicleName) : std::string()},
                   {"object", v.object},
                   {"parts", parts}});
  }
  return out;
}
