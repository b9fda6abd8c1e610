#pragma once
#include <string>

// The vehicle kinds. ToString gives the kind's internal name (saves, analytics, reports);
// DisplayName the name a player reads, an English text of the catalogues to translate.
enum class VehicleName {
  ForkLift = 0,
  HeavyLifter = 1,
  DumpTruck = 2,
  Truck = 3,
  Excavator = 4,
  ConcreteMixer = 5,
  LongExcavator = 6,
  RoadRoller = 7,
  FrontLoader = 8,
  Bulldozer = 9,
  Pickup = 10,
  FoodTruck = 11,
  Destroyer = 12,
  TowerCrane = 13,
  LongLoadingTruck = 14,
  HookCrane = 15,
  MagneticCrane = 16,
  PickupCrane = 17,
  BackhoeLoader = 18,
};

constexpr int VehicleNameCount = 19;
std::string ToString(VehicleName name);
const char* DisplayName(VehicleName name);
