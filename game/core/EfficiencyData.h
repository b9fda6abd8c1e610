#pragma once
// A vehicle kind's petrol and servicing tuning, shared by every vehicle of that kind. Remote
// settings may replace the three numbers under the record's name; a replaced value holds for the
// rest of the run, vehicles set up later included. Times in seconds, charges in coins.
#include <string>

struct EfficiencyData {
  std::string name;       // the key remote settings look the record up by
  int machineNumber = 0;  // the kind's slot in the profile's Machines (0 to 11)
  int petrolTime = 0;     // seconds of active driving on a full tank
  int serviceTime = 0;    // carried, tuned remotely, not used by play
  int serviceCharges = 0;
};
