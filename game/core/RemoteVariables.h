#pragma once
// The tuning values that remote settings may replace: the petrol price, the hourly reward, the
// treasure-chest rules and each vehicle kind's petrol and servicing times. Until an update
// arrives (or on a device that never gets one) the built-in values below hold. After every
// successful update the installed version is checked against the two remote lists.
//
// An update is applied entry by entry: a key that is absent keeps the current value; an entry
// that does not parse, or holds a value of 0 or less, or a treasure range whose minimum is not
// below its maximum, is refused with a console line and leaves that entry's values as they
// were, while the other entries and the version check still run. Numbers are decimal whole
// numbers (spaces around them allowed); lists are split at every comma; versions are compared
// exactly, character for character.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/core/EfficiencyData.h"
#include "game/core/GenericSingletonClass.h"
#include "platform/localization/Mark.h"

namespace plat {
struct RemoteSettingsUpdate;
}

class RemoteVariables : public GenericSingletonClass<RemoteVariables> {
 public:
  static constexpr const char* TreasureDataKey = "treasureData";
  static constexpr const char* PetrolCoinsKey = "PetrolCoins";
  static constexpr const char* HourlyRewardCoinsKey = "HourlyRewardCoins";
  static constexpr const char* StopVersionKey = "StopVersion";
  static constexpr const char* NeedUpdateVersionKey = "NeedUpdateVersion";
  static constexpr const char* OptionalUpdateText =
      N_("A new version is available in the store!\nPlease update your game from the store!");
  static constexpr const char* ForcedUpdateText =
      N_("This version of Tavrolo is obsolete!\nPlease update your game from the store!");

  // Coins for one petrol refill.
  int CoinsForPetrol() const { return _coinsForPetrol; }
  void CoinsForPetrol(int value) { _coinsForPetrol = value; }
  int HourlyRewardCoins() const { return _hourlyRewardCoins; }
  void HourlyRewardCoins(int value) { _hourlyRewardCoins = value; }
  // Treasure chests: after how many petrol refills one is placed (the drawn number is below the
  // maximum), and how many coins it holds (again below the maximum).
  int GiveChestAfterMin() const { return _giveChestAfterMin; }
  void GiveChestAfterMin(int value) { _giveChestAfterMin = value; }
  int GiveChestAfterMax() const { return _giveChestAfterMax; }
  void GiveChestAfterMax(int value) { _giveChestAfterMax = value; }
  int GiveChestRewardMin() const { return _giveChestRewardMin; }
  void GiveChestRewardMin(int value) { _giveChestRewardMin = value; }
  int GiveChestRewardMax() const { return _giveChestRewardMax; }
  void GiveChestRewardMax(int value) { _giveChestRewardMax = value; }

  // The vehicle kinds' tuning records whose numbers remote settings may replace, in the order
  // they are applied. Shared with the vehicles that read them.
  std::vector<std::shared_ptr<EfficiencyData>> efficiencyData;
  // Where alerts go; not used by this code.
  eng::Handle<eng::Object> alertCanvas;

  // Shows the update notice; set by the module that brings it (its close control only when
  // `closeNeeded`, and `text` as its message). Unset, the notice is written to the console.
  static inline std::function<void(bool closeNeeded, const std::string& text)> ShowUpdateAlert;

  void Start() override;
  void OnDestroy() override;

  void RemoteSettingsOnCompleted(const plat::RemoteSettingsUpdate& update);
  // Compares the installed version with "StopVersion", then "NeedUpdateVersion".
  static void CheckVersion();
  static void CreateAlert(bool closeNeeded);

  // A whole decimal number with optional spaces around it; false for anything else.
  static bool ParseInt(const std::string& text, int& value);
  // Split at every comma and nothing else.
  static std::vector<std::string> SplitList(const std::string& text);

 private:
  // Adds the records read from content so far (each once) to efficiencyData.
  void AdoptLoadedRecords();
  void ApplyTuningRecord(EfficiencyData& record);
  void ApplyTreasure();
  void ApplyPositive(const char* key, int& value);

  int _coinsForPetrol = 8;
  int _hourlyRewardCoins = 100;
  int _giveChestAfterMin = 2;
  int _giveChestAfterMax = 4;
  int _giveChestRewardMin = 40;
  int _giveChestRewardMax = 120;
  eng::Event<const plat::RemoteSettingsUpdate&>::Id _completedId = 0;
  bool _subscribed = false;
};
