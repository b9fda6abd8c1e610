#pragma once
// A vehicle kind's petrol and servicing tuning, shared by every vehicle of that kind. Remote
// settings may replace the three numbers under the record's name; a replaced value holds for the
// rest of the run, vehicles set up later included. Times in seconds, charges in coins.
//
// The records are files, one per kind: content/efficiency/<kind>.json holding
//   {"name": "TruckEfficiency", "machineNumber": 3, "petrolTime": 240,
//    "serviceTime": 600, "serviceCharges": 20}
// and level data names them as "efficiency/<kind>". Each file is read once per run; every
// vehicle naming it shares the one record. A file with a machineNumber outside the profile's 12
// slots or a petrolTime of 0 or less is refused with a message naming it (`tavrolo check`
// reports it), and vehicles naming it burn no petrol.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Registry.h"

struct EfficiencyData {
  static constexpr int Slots = 12;

  std::string name;       // the key remote settings look the record up by
  int machineNumber = 0;  // the kind's slot in the profile's Machines (0 to 11)
  int petrolTime = 0;     // seconds of active driving on a full tank
  int serviceTime = 0;    // carried, tuned remotely, not used by play
  int serviceCharges = 0;

  // The shared record of a file, read on first use; null with `error` set when it cannot be
  // read or holds bad values.
  static std::shared_ptr<EfficiencyData> Load(const std::filesystem::path& file,
                                              std::string& error);
  // The problems of one record file (empty when it is sound).
  static std::vector<std::string> CheckFile(const std::filesystem::path& file);
  // Reads every record file of a folder (content/efficiency); returns the records read so far
  // in this run, in the order first read.
  static const std::vector<std::shared_ptr<EfficiencyData>>& LoadFolder(
      const std::filesystem::path& folder);
  static const std::vector<std::shared_ptr<EfficiencyData>>& Loaded();
};

// Level data names a record as "efficiency/<kind>".
template <>
struct eng::FieldCodec<std::shared_ptr<EfficiencyData>> {
  static std::string Name() { return "efficiency record"; }
  static void Read(const json& j, std::shared_ptr<EfficiencyData>& v, LoadContext& ctx);
  static json Write(const std::shared_ptr<EfficiencyData>& v);
};
