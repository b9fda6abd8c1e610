/*
 * Turns record files into shared tuning records and maps them to and from the references used in
 * level data. A load looks in a process-wide cache first; on a miss the file is parsed and
 * validated, and only a good record is stored. The codec reads through that same cache, and
 * writing depends on it to recover a record's reference from its pointer.
 */
#include "game/core/EfficiencyData.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/data/LoadContext.h"

namespace {

struct Cache {
  std::map<std::string, std::shared_ptr<EfficiencyData>> byFile;
  // Raw pointers are sound keys here because the other two members hold the records for the rest
  // of the run, so no address is reused.
  std::map<const EfficiencyData*, std::string> refOf;  // "efficiency/<kind>", for writing back
  std::vector<std::shared_ptr<EfficiencyData>> inOrder;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Reads and validates one file; null with error on any problem.
std::shared_ptr<EfficiencyData> Read(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions off, malformed text comes back as a discarded value, which the next test turns
  // into an error.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = file.string() + ": not a JSON object";
    return nullptr;
  }
  auto record = std::make_shared<EfficiencyData>();
  // False means stop. A missing optional key returns true and keeps the default 0, but one that is
  // present must still be an integer: 600 passes, 600.0 is refused.
  auto whole = [&](const char* key, int& out, bool required) {
    if (!j.contains(key)) {
      if (required) error = file.string() + ": needs \"" + key + "\"";
      return !required;
    }
    if (!j[key].is_number_integer()) {
      error = file.string() + ": \"" + key + "\" must be a whole number";
      return false;
    }
    out = j[key].get<int>();
    return true;
  };
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
    error = file.string() + ": needs a \"name\" (the remote-settings key)";
    return nullptr;
  }
  record->name = j["name"];
  if (!whole("machineNumber", record->machineNumber, true) ||
      !whole("petrolTime", record->petrolTime, true) ||
      !whole("serviceTime", record->serviceTime, false) ||
      !whole("serviceCharges", record->serviceCharges, false))
    return nullptr;
  if (record->machineNumber < 0 || record->machineNumber >= EfficiencyData::Slots) {
    error = file.string() + ": machineNumber " + std::to_string(record->machineNumber) +
            " is not one of the profile's slots 0 to 11";
    return nullptr;
  }
  if (record->petrolTime <= 0) {
    error = file.string() + ": petrolTime must be above 0 seconds";
    return nullptr;
  }
  return record;
}

}  // namespace

std::shared_ptr<EfficiencyData> EfficiencyData::Load(const std::filesystem::path& file,
                                                     std::string& error) {
  Cache& cache = TheCache();
  std::error_code ec;
  // Different spellings of one path must give one key, or vehicles of a kind would get separate
  // records.
  std::string key = std::filesystem::weakly_canonical(file, ec).string();
  if (ec) key = file.string();
  if (auto it = cache.byFile.find(key); it != cache.byFile.end()) return it->second;
  auto record = Read(file, error);
  // Failures are not cached, so a bad file is read again, and its error given again, on the next
  // request.
  if (!record) return nullptr;
  cache.byFile[key] = record;
  cache.refOf[record.get()] = "efficiency/" + file.stem().string();
  cache.inOrder.push_back(record);
  return record;
}

// Bypasses the cache, so it judges the file as it is on disk now.
std::vector<std::string> EfficiencyData::CheckFile(const std::filesystem::path& file) {
  std::string error;
  if (Read(file, error)) return {};
  return {error};
}

const std::vector<std::shared_ptr<EfficiencyData>>& EfficiencyData::LoadFolder(
    const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting makes the load order repeatable.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::string error;
    Load(f, error);  // a bad file is reported by the level that names it and by the checker
  }
  return Loaded();
}

const std::vector<std::shared_ptr<EfficiencyData>>& EfficiencyData::Loaded() {
  return TheCache().inOrder;
}

void eng::FieldCodec<std::shared_ptr<EfficiencyData>>::Read(const json& j,
                                                            std::shared_ptr<EfficiencyData>& v,
                                                            LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) return ctx.Error("expected \"efficiency/<kind>\", got " + JsonTypeName(j));
  std::string ref = j.get<std::string>();
  // The prefix must stand at position 0, and ".." is refused so a reference cannot climb out of
  // the folder. A refused reference leaves v unchanged.
  if (ref.find("..") != std::string::npos || ref.rfind("efficiency/", 0) != 0)
    return ctx.Error("expected \"efficiency/<kind>\", got \"" + ref + "\"");
  std::string error;
  v = EfficiencyData::Load(ctx.contentRoot / (ref + ".json"), error);
  if (!v) ctx.Error(error);
}

nlohmann::json eng::FieldCodec<std::shared_ptr<EfficiencyData>>::Write(
    const std::shared_ptr<EfficiencyData>& v) {
  if (!v) return nullptr;
  auto& refs = TheCache().refOf;
  auto it = refs.find(v.get());
  // A record that did not come through Load has no reference and is written as null.
  return it == refs.end() ? json(nullptr) : json(it->second);
}
