#pragma once
// The tuning values that remote settings may replace. Until an update arrives (or on a device
// that never gets one) the built-in values below hold.
#include "game/core/GenericSingletonClass.h"

class RemoteVariables : public GenericSingletonClass<RemoteVariables> {
 public:
  // Treasure chests: after how many petrol purchases one is placed (the drawn number is below
  // the maximum), and how many coins it holds (again below the maximum).
  int GiveChestAfterMin = 2;
  int GiveChestAfterMax = 4;
  int GiveChestRewardMin = 40;
  int GiveChestRewardMax = 120;
};
