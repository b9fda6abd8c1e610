#include "game/core/GlobalGameManager.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "platform/ads/Advertising.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Settings.h"
#include "platform/crash/CrashReporter.h"

static_assert(GlobalGameManager::GameStartUpCoins == PlayGames::NewProfileCoins,
              "a new profile starts with the game's start-up coins");

const char* ToString(GameCurrencyType type) {
  switch (type) {
    case GameCurrencyType::Coin:
      return "Coin";
    case GameCurrencyType::Spin:
      return "Spin";
    case GameCurrencyType::Card:
      return "Card";
  }
  return "";
}

const char* ToString(ResourceType type) {
  switch (type) {
    case ResourceType::IAP:
      return "IAP";
    case ResourceType::GamePlay:
      return "GamePlay";
    case ResourceType::MiniGames:
      return "MiniGames";
    case ResourceType::SeasonCompleteChest:
      return "SeasonCompleteChest";
    case ResourceType::Petrol:
      return "Petrol";
    case ResourceType::LevelSkip:
      return "LevelSkip";
  }
  return "";
}

std::optional<int> GlobalGameManager::SkipPrice(int buildIndex) {
  if (buildIndex < 1 || buildIndex > static_cast<int>(SkipCoins.size())) return std::nullopt;
  return SkipCoins[static_cast<std::size_t>(buildIndex - 1)];
}

std::string GlobalGameManager::DeviceUniqueIdentifier() {
  std::string id = eng::Prefs::GetString(DeviceIdKey);
  if (!id.empty()) return id;
  // Random, not derived from the hardware: it tells runs of this install apart and nothing else.
  // Not from the game's random source, which headless runs seed.
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id += kHex[device() % 16];
  eng::Prefs::SetString(DeviceIdKey, id);
  return id;
}

const std::string& GlobalGameManager::UserEmail() {
  if (_userEmail.empty()) {
    const std::string& domain = Services::settings()->emailDomain;
    static bool warned = false;
    if (domain.empty() && !warned) {
      warned = true;
      eng::Console::Warn("the service settings give no email_domain; the player id has none");
    }
    _userEmail = DeviceUniqueIdentifier() + "@" + domain;
    // Crash reports carry the pseudonymous id only, never an address.
    plat::CrashReporter::SetUserId(DeviceUniqueIdentifier());
  }
  return _userEmail;
}

void GlobalGameManager::UserEmail(const std::string& value) {
  if (value.empty()) return;
  _userEmail = value;
  // The signed-in address stays out of crash reports: they keep the pseudonymous id.
  plat::CrashReporter::SetUserId(DeviceUniqueIdentifier());
}

GlobalGameManager::MainMenuType* GlobalGameManager::MainMenu() {
  if (MainMenuType* cached = _mainMenu.get()) return cached;
  _mainMenu = FindMainMenu ? FindMainMenu() : nullptr;
  return _mainMenu.get();
}

void GlobalGameManager::Awake() {
  GenericSingletonClass::Awake();
  if (!IsRegisteredInstance()) return;
  // Step 6 of the start-up happens here, at creation: every object of the scene is created
  // before any starts, so the save controller decides on signing in (in its start) with this
  // session counted, whatever the order of the two in the scene. The local load runs first so
  // it cannot overwrite the count. The count is saved with the next save.
  PlayGames::EnsureLocalLoaded();
  _cloudVariables = CloudVariables::Instance();
  _cloudVariables->GameSessions(eng::SaturatingAdd(_cloudVariables->GameSessions(), 1));
}

void GlobalGameManager::Start() {
  if (!IsRegisteredInstance()) return;
  Services::analytics()->Initialize();
  eng::Application::targetFrameRate(30);
  Services::advertising()->Initialize([] {
    if (OnMobileAdsInitialized.HasSubscribers()) OnMobileAdsInitialized.Invoke();
  });
  if (_userEmail.empty()) UserEmail();
  // Subscribed at start, so the home scene the game opens in is not checked: its coins are
  // not final until the cloud copy has been read, and the loading overlay covers it.
  _world = &eng::World::Current();
  eng::Handle<GlobalGameManager> self(this);
  _sceneChangedId = _world->activeSceneChanged.Add([self](int buildIndex, const std::string&) {
    if (GlobalGameManager* me = self.get()) me->OnActiveSceneChanged(buildIndex);
  });
}

void GlobalGameManager::OnDestroy() {
  if (_world && _sceneChangedId) _world->activeSceneChanged.Remove(_sceneChangedId);
  _world = nullptr;
  _sceneChangedId = 0;
}

void GlobalGameManager::OnActiveSceneChanged(int buildIndex) {
  if (buildIndex != 0) return;
  if (!_cloudVariables) _cloudVariables = CloudVariables::Instance();
  if (_cloudVariables->Coins() > LowCoinsAlertAfter) return;
  // The two offers take turns on successive poor returns home.
  if (eng::Prefs::GetInt(LowCoinsOpenedKey, 0) == 1) {
    if (ShowFreeCoinsAlert) ShowFreeCoinsAlert();
    eng::Prefs::SetInt(LowCoinsOpenedKey, 0);
  } else {
    if (ShowLowCoinsAlert) ShowLowCoinsAlert();
    eng::Prefs::SetInt(LowCoinsOpenedKey, 1);
  }
}

void GlobalGameManager::ResetRunState() {
  _userEmail.clear();
  ShouldOpenLevels = false;
  ActiveSeason = 0;
}
