/*
 * Turns a vehicle kind into text through two constant tables indexed by the enum's numeric value:
 * one for internal names, one for player-facing names. Both lookups check the index first, so a
 * value outside the enum still yields a usable string.
 */
#include "game/machines/VehicleName.h"

#include <array>

#include "platform/localization/Mark.h"

namespace {
// Position is the only link to the enum: entry 12, "Destroyer", belongs to the kind with value 12.
// Reordering entries gives kinds each other's names, and an entry too few compiles but leaves a
// null pointer at the end.
constexpr std::array<const char*, VehicleNameCount> kNames = {
    "ForkLift",      "HeavyLifter",   "DumpTruck",   "Truck",        "Excavator",
    "ConcreteMixer", "LongExcavator", "RoadRoller",  "FrontLoader",  "Bulldozer",
    "Pickup",        "FoodTruck",     "Destroyer",   "TowerCrane",   "LongLoadingTruck",
    "HookCrane",     "MagneticCrane", "PickupCrane", "BackhoeLoader"};

// Same order as kNames, though the wording may differ: kind 12 reads "Wrecking ball" here.
constexpr std::array<const char*, VehicleNameCount> kShown = {N_("Forklift"),
                                                              N_("Heavy lifter"),
                                                              N_("Dump truck"),
                                                              N_("Truck"),
                                                              N_("Excavator"),
                                                              N_("Concrete mixer"),
                                                              N_("Long-reach excavator"),
                                                              N_("Road roller"),
                                                              N_("Front loader"),
                                                              N_("Bulldozer"),
                                                              N_("Pickup"),
                                                              N_("Food truck"),
                                                              N_("Wrecking ball"),
                                                              N_("Tower crane"),
                                                              N_("Flatbed truck"),
                                                              N_("Hook crane"),
                                                              N_("Magnet crane"),
                                                              N_("Pickup crane"),
                                                              N_("Backhoe loader")};
}  // namespace

// An unknown kind comes back as its number, so 25 gives "25".
std::string ToString(VehicleName name) {
  // The unsigned cast turns a negative value into a huge index, so one comparison covers both ends
  // of the range.
  auto i = static_cast<size_t>(name);
  return i < kNames.size() ? kNames[i] : std::to_string(i);
}

// An unknown kind gives an empty string, never null.
const char* DisplayName(VehicleName name) {
  auto i = static_cast<size_t>(name);
  return i < kShown.size() ? kShown[i] : "";
}
