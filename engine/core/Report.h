#pragma once
// What a headless run reports besides frames and console lines: any component may add facts
// ("truckMovedX": 6.2) that tests and level solutions check.
//
// A fact that changes every frame is a live fact: its owner keeps plain numbers and hands in a
// reader, which makes the fact's JSON only when the report is read (Data()), so keeping it
// costs nothing per frame. Ending a live fact takes one last reading into the report, which
// then keeps that value like any fact that was Set.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Report {
 public:
  // Every fact, live ones read now.
  static nlohmann::json& Data();
  static void Set(const std::string& key, nlohmann::json value) { Facts()[key] = std::move(value); }
  static void Append(const std::string& key, nlohmann::json value);
  // Drops the stored facts; live facts stay live (their owners still run).
  static void Clear() { Facts() = nlohmann::json::object(); }

  using LiveId = std::uint64_t;
  // A fact read by `read` whenever the report is read. Ids start at 1; 0 is none.
  static LiveId AddLive(std::string key, std::function<nlohmann::json()> read);
  // Takes the fact's last reading into the report and stops reading it. Unknown ids do nothing.
  static void EndLive(LiveId id);

 private:
  static nlohmann::json& Facts();
};

}  // namespace eng
