/*
 * Replaces the built-in tuning numbers with those from remote settings and tells the player when
 * the installed version is out of date. Start subscribes to completed fetches; each one lands in
 * RemoteSettingsOnCompleted, which applies the vehicle records, the treasure rules and the two
 * coin values, reports the numbers now in force and ends with the version check. Every apply step
 * parses into locals and stores only after its last test, so an entry is taken whole or not at
 * all.
 */
#include "game/core/RemoteVariables.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Application.h"
#include "game/core/Services.h"
#include "platform/analytics/Analytics.h"
#include "platform/remote/RemoteSettings.h"

namespace {

// Returns nothing, so a caller can refuse and leave in one return statement.
void Refuse(const std::string& key, const std::string& value, const std::string& why) {
  eng::Console::Warn("remote settings: '" + key + "' = \"" + value + "\" refused (" + why +
                     "); keeping the current values");
  eng::Report::Append("remoteRefused", key);
}

}  // namespace

// Only spaces are trimmed, and `value` is written on success alone, so a caller's default survives
// a failure.
bool RemoteVariables::ParseInt(const std::string& text, int& value) {
  std::size_t begin = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  if (begin == std::string::npos) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  int parsed = 0;
  auto [ptr, ec] = std::from_chars(first, last, parsed);
  // Both tests are needed: "12x" parses as 12 but stops before the end, while a number too large
  // for int sets the error code. " 12 " passes as 12.
  if (ec != std::errc() || ptr != last) return false;
  value = parsed;
  return true;
}

// Gives at least one part: an empty text yields one empty string and "a,,b" yields three parts,
// the middle one empty.
std::vector<std::string> RemoteVariables::SplitList(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    // At the last part `comma` is npos, so the length is larger than what is left and substr stops
    // at the end of the text.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

void RemoteVariables::Start() {
  // A second Start, or one on an instance that is not the registered one, must not subscribe
  // again.
  if (!IsRegisteredInstance() || _subscribed) return;
  // Every kind's record is read before the first update, so each is tuned however late its
  // first vehicle appears.
  EfficiencyData::LoadFolder(eng::SceneLoader::Get().contentRoot() / "efficiency");
  AdoptLoadedRecords();
  _subscribed = true;
  // The callback keeps a handle instead of `this`, and an update that finds the handle empty does
  // nothing.
  eng::Handle<RemoteVariables> self(this);
  _completedId =
      Services::remoteSettings()->Completed().Add([self](const plat::RemoteSettingsUpdate& update) {
        if (RemoteVariables* me = self.get()) me->RemoteSettingsOnCompleted(update);
      });
}

// Compares pointers, so it can run again on every update to pick up records loaded since the last
// one.
void RemoteVariables::AdoptLoadedRecords() {
  for (const std::shared_ptr<EfficiencyData>& record : EfficiencyData::Loaded())
    if (std::find(efficiencyData.begin(), efficiencyData.end(), record) == efficiencyData.end())
      efficiencyData.push_back(record);
}

void RemoteVariables::OnDestroy() {
  // The id means something only after Start has subscribed.
  if (_subscribed) Services::remoteSettings()->Completed().Remove(_completedId);
  _subscribed = false;
}

// The record's name is its remote key. "30,60,5" sets petrol time 30, service time 60 and 5
// charges; parts after the third are ignored.
void RemoteVariables::ApplyTuningRecord(EfficiencyData& record) {
  const std::string text = Services::remoteSettings()->GetString(record.name);
  if (text.empty()) return;  // not tuned remotely: the record keeps its numbers
  std::vector<std::string> parts = SplitList(text);
  int numbers[3] = {0, 0, 0};
  if (parts.size() < 3) return Refuse(record.name, text, "three numbers expected");
  for (int i = 0; i < 3; ++i) {
    if (!ParseInt(parts[std::size_t(i)], numbers[i]))
      return Refuse(record.name, text, "'" + parts[std::size_t(i)] + "' is not a whole number");
    if (numbers[i] <= 0) return Refuse(record.name, text, "times and charges must be above 0");
  }
  // Reached only when all three numbers passed: "30,0,5" changes nothing, not even the petrol
  // time.
  record.petrolTime = numbers[0];
  record.serviceTime = numbers[1];
  record.serviceCharges = numbers[2];
}

// The order is refill minimum, refill maximum, coin minimum, coin maximum, as in "2,4,40,120".
// "3,3,40,120" is refused because no number from 3 up lies below 3.
void RemoteVariables::ApplyTreasure() {
  const std::string text = Services::remoteSettings()->GetString(TreasureDataKey);
  if (text.empty()) return;
  std::vector<std::string> parts = SplitList(text);
  int n[4] = {0, 0, 0, 0};
  if (parts.size() < 4) return Refuse(TreasureDataKey, text, "four numbers expected");
  for (int i = 0; i < 4; ++i) {
    if (!ParseInt(parts[std::size_t(i)], n[i]))
      return Refuse(TreasureDataKey, text, "'" + parts[std::size_t(i)] + "' is not a whole number");
    if (n[i] <= 0) return Refuse(TreasureDataKey, text, "every number must be above 0");
  }
  // The draws take a number below the maximum, so each maximum must exceed its minimum.
  if (n[0] >= n[1]) return Refuse(TreasureDataKey, text, "refills: minimum not below maximum");
  if (n[2] >= n[3]) return Refuse(TreasureDataKey, text, "coins: minimum not below maximum");
  _giveChestAfterMin = n[0];
  _giveChestAfterMax = n[1];
  _giveChestRewardMin = n[2];
  _giveChestRewardMax = n[3];
}

// The text form wins when there is one; the number from GetInt counts only when the text is empty.
void RemoteVariables::ApplyPositive(const char* key, int& value) {
  plat::RemoteSettings& remote = *Services::remoteSettings();
  if (!remote.HasKey(key)) return;
  std::string text = remote.GetString(key);
  int number = remote.GetInt(key);
  if (!text.empty() && !ParseInt(text, number)) return Refuse(key, text, "not a whole number");
  // Gives the refusal below a value to show.
  if (text.empty()) text = std::to_string(number);
  if (number <= 0) return Refuse(key, text, "must be above 0");
  value = number;
}

void RemoteVariables::RemoteSettingsOnCompleted(const plat::RemoteSettingsUpdate& update) {
  // Any other response leaves every number alone and skips the version check too.
  if (update.responseCode != 200) return;
  AdoptLoadedRecords();
  for (const std::shared_ptr<EfficiencyData>& record : efficiencyData)
    if (record) ApplyTuningRecord(*record);
  ApplyTreasure();
  ApplyPositive(PetrolCoinsKey, _coinsForPetrol);
  ApplyPositive(HourlyRewardCoinsKey, _hourlyRewardCoins);

  // Lists the values in force, so a refused record appears with the numbers it kept.
  nlohmann::json records = nlohmann::json::object();
  for (const std::shared_ptr<EfficiencyData>& r : efficiencyData)
    if (r) records[r->name] = {r->petrolTime, r->serviceTime, r->serviceCharges};
  eng::Report::Set("remoteVariables", {{"CoinsForPetrol", _coinsForPetrol},
                                       {"HourlyRewardCoins", _hourlyRewardCoins},
                                       {"GiveChestAfterMin", _giveChestAfterMin},
                                       {"GiveChestAfterMax", _giveChestAfterMax},
                                       {"GiveChestRewardMin", _giveChestRewardMin},
                                       {"GiveChestRewardMax", _giveChestRewardMax},
                                       {"efficiencyData", records}});
  eng::Console::Log("remote settings applied");
  CheckVersion();
}

// At most one notice is raised: the first match returns, so a version in both lists gets the
// forced one.
void RemoteVariables::CheckVersion() {
  const std::string installed = eng::Application::version();
  plat::RemoteSettings& remote = *Services::remoteSettings();
  for (const std::string& v : SplitList(remote.GetString(StopVersionKey))) {
    // An empty list splits into one empty entry, which must not match an empty installed version.
    if (!v.empty() && v == installed) return CreateAlert(false);
  }
  for (const std::string& v : SplitList(remote.GetString(NeedUpdateVersionKey))) {
    if (!v.empty() && v == installed) return CreateAlert(true);
  }
}

// The event value is 1 for a forced update and 0 for one the player may close.
void RemoteVariables::CreateAlert(bool closeNeeded) {
  Services::analytics()->Design("UpdateAlertShown", closeNeeded ? 0.f : 1.f);
  const char* text = closeNeeded ? OptionalUpdateText : ForcedUpdateText;
  eng::Report::Set("updateAlert", {{"closable", closeNeeded}, {"text", text}});
  if (ShowUpdateAlert) {
    ShowUpdateAlert(closeNeeded, text);
    return;
  }
  eng::Console::Log(std::string("update notice (no alert window): ") + text);
}
