#pragma once
// What a headless run reports besides frames and console lines: any component may add facts
// ("truckMovedX": 6.2) that tests and level solutions check.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class Report {
 public:
  static nlohmann::json& Data();
  static void Set(const std::string& key, nlohmann::json value) { Data()[key] = std::move(value); }
  static void Append(const std::string& key, nlohmann::json value);
  static void Clear() { Data() = nlohmann::json::object(); }
};

}  // namespace eng
