/*
 * Turns a vehicle kind into its name by using the enum value as an index into a table.
 */
#include "game/machines/VehicleName.h"

#include <array>

namespace {
// The order must match the enum: value 3 reads the fourth entry, Truck.
constexpr std::array<const char*, VehicleNameCount> kNames = {
    "ForkLift",      "HeavyLifter",   "DumpTruck",   "Truck",        "Excavator",
    "ConcreteMixer", "LongExcavator", "RoadRoller",  "FrontLoader",  "Bulldozer",
    "Pickup",        "FoodTruck",     "Destroyer",   "TowerCrane",   "LongLoadingTruck",
    "HookCrane",     "MagneticCrane", "PickupCrane", "BackhoeLoader"};
}

// A value past the table comes back as digits, so 19 gives "19".
std::string ToString(VehicleName name) {
  auto i = static_cast<size_t>(name);
  return i < kNames.size() ? kNames[i] : std::to_string(i);
}
