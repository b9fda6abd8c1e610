#pragma once
// The game-wide manager: the one-time start-up work (analytics, frame rate, advertising SDK,
// the player's identity, the session count), the game's constants and the few flags that must
// outlive a scene change, and the coin check each time the home scene becomes active.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/CloudVariables.h"
#include "game/core/GenericSingletonClass.h"

// Currencies and item types of the analytics resource events, sent by their member names.
enum class GameCurrencyType { Coin = 0, Spin = 1, Card = 2 };
enum class ResourceType {
  IAP = 0,
  GamePlay = 1,
  MiniGames = 2,
  SeasonCompleteChest = 3,
  Petrol = 4,
  LevelSkip = 5,
};
inline constexpr int GameCurrencyTypeCount = 3;
inline constexpr int ResourceTypeCount = 6;
// The member name, as analytics receives it ("Coin", "Petrol").
const char* ToString(GameCurrencyType type);
const char* ToString(ResourceType type);

class GlobalGameManager : public GenericSingletonClass<GlobalGameManager> {
 public:
  static constexpr int VideoAdRewardCoins = 100;
  static constexpr int ClaimSpinnerAfterMinutes = 180;
  static constexpr int ClaimCardAfterMinutes = 240;
  static constexpr int LowCoinsAlertAfter = 500;  // at or below this the home scene offers coins
  static constexpr int GameStartUpCoins = 400;

  // Skip price by build index − 1; one row of twenty per season.
  static constexpr std::array<int, 80> SkipCoins = {
      100, 150, 150, 200, 200, 200,  250,  250,  250,  300,   // season 1
      300, 300, 300, 300, 350, 350,  350,  400,  500,  700,   //
      100, 150, 150, 200, 200, 200,  250,  250,  250,  300,   // season 2
      300, 300, 300, 300, 350, 350,  350,  500,  700,  900,   //
      100, 150, 150, 200, 200, 200,  250,  250,  250,  300,   // season 3
      300, 300, 300, 300, 350, 550,  850,  1000, 1200, 1500,  //
      100, 150, 150, 200, 200, 250,  350,  450,  550,  600,   // season 4
      700, 700, 800, 900, 950, 1050, 1150, 1200, 1500, 2000,
  };
  // The skip price of the level with this build index; none outside 1–80 (seasons 5 and 6 have
  // no prices, so their levels are not offered for skipping).
  static std::optional<int> SkipPrice(int buildIndex);

  // Set when the player leaves a level for home; the home menu opens its levels panel and clears
  // it.
  static inline bool ShouldOpenLevels = false;
  // Zero-based season shown on the season map.
  static inline int ActiveSeason = 0;

  // Raised once the advertising SDK has started.
  using MobileAdsInitialized = std::function<void()>;
  static inline eng::Event<> OnMobileAdsInitialized;

  // The player's identity: the signed-in player's e-mail, or until then this device's
  // identifier + "@" + the configured domain. It goes to the crash reporter only; it is never
  // logged nor sent to analytics.
  static const std::string& UserEmail();
  // An empty address (a failed sign-in) is ignored.
  static void UserEmail(const std::string& value);

  // Preference-store keys: which coin alert was shown last; this device's identifier.
  static constexpr const char* LowCoinsOpenedKey = "isLowCoinsOpenedPrevious";
  static constexpr const char* DeviceIdKey = "DeviceUniqueIdentifier";

  // The home menu comes with its own module; until then it is any component, found through
  // FindMainMenu, which that module sets to return MainMenu::Instance.
  using MainMenuType = eng::Component;
  static inline std::function<MainMenuType*()> FindMainMenu;
  // The cached home menu while it lives, else a fresh look-up.
  MainMenuType* MainMenu();

  // The home menu's two coin alerts, set by the module that brings them (its lowCoinsAlert and
  // freeCoinsAlert). Unset, the check still records which one was due.
  static inline std::function<void()> ShowLowCoinsAlert;
  static inline std::function<void()> ShowFreeCoinsAlert;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Back to the statics of a fresh start of the program, for tools and tests that play several
  // runs in one process.
  static void ResetRunState();

 private:
  void OnActiveSceneChanged(int buildIndex);
  static std::string DeviceUniqueIdentifier();

  static inline std::string _userEmail;

  eng::Handle<MainMenuType> _mainMenu;
  eng::Handle<CloudVariables> _cloudVariables;
  eng::World* _world = nullptr;
  eng::Event<int, const std::string&>::Id _sceneChangedId = 0;
};
