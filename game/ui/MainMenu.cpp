/*
 * Runs the home screen: fills in the balance and prices, switches between the two canvases and
 * passes button presses on to the store, adverts, audio and game services. Awake() subscribes to
 * coin changes; Start() loads the local profile, writes the labels, picks the screen, offers the
 * language chooser on a first visit and reports the outcome. Store, advert, settings and switch
 * actions go through UiLinks functions that may be unset. Register() publishes the fields and
 * operations by name and gives GlobalGameManager callbacks that reach the live menu through
 * Instance.
 */
#include "game/ui/MainMenu.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/Registry.h"
#include "engine/io/Prefs.h"
#include "game/core/CloudVariables.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/PlayGames.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Language.h"
#include "game/ui/Terms.h"
#include "game/ui/UiLinks.h"
#include "platform/localization/Localization.h"

namespace {

// Names the missing feature in the log, so a press on a button whose hook is unset leaves a trace.
void Unavailable(const char* what) {
  eng::Console::Warn(std::string("home: ") + what + " is not available in this build");
}

// An unset hook and an empty string both count as no price, so the label is never blanked.
void ShowPrice(eng::Label* label, const std::string& productId) {
  if (!label || !UiLinks::price) return;
  if (std::optional<std::string> price = UiLinks::price(productId); price && !price->empty())
    label->SetText(*price);
}

}  // namespace

void MainMenu::Awake() {
  // The handler captures this, so the connection is kept in a member: it must not outlive the
  // menu, or a later coin change would reach a destroyed object.
  _coinsChanged = CloudVariables::CoinsChanged.Connect([this](int coins) {
    if (auto* label = coinsText.get()) label->SetText(std::to_string(coins));
  });
}

void MainMenu::Start() {
  // Has to come before the balance is read, so that the label and the report start from the stored
  // profile.
  PlayGames::EnsureLocalLoaded();
  int coins = CloudVariables::Instance()->Coins();
  // The subscription speaks only when coins change, so the first value is written here.
  if (auto* label = coinsText.get()) label->SetText(std::to_string(coins));
  SetLocalizedPrices();
  ShowAudioSwitches();

  bool map = false;
  if (GlobalGameManager::ShouldOpenLevels) {
    // The flag is static and outlives the scene; left set, it would send each later home visit to
    // the season map as well.
    GlobalGameManager::ShouldOpenLevels = false;
    OpenSeasonMap();
    map = true;
  } else if (eng::Object* m = mainMenuCanvas.get()) {
    // Without the flag, the report follows the canvas the scene has active; with no such canvas it
    // says "main".
    map = m->activeSelf();
  }

  bool chooser = false;
  if (!eng::Prefs::HasKey(LanguageSelectedKey)) {
    if (eng::Object* alert = languageAlert.get()) alert->SetActive(true);
    // Stored when the chooser is offered, not when a language is picked, so a player who ignores
    // it is not asked again at the next start.
    eng::Prefs::SetInt(LanguageSelectedKey, 1);
    chooser = true;
  }
  eng::Report::Append("home", {{"screen", map ? "seasonMap" : "main"},
                               {"coins", coins},
                               {"languageChooser", chooser},
                               {"language", GameCatalogues().CurrentLanguage()}});
}

// Sets both images from the current switch states. InvertSounds() and InvertMusic() do not come
// back here; they hand the pressed image to their hooks.
void MainMenu::ShowAudioSwitches() {
  AudioManager* audio = AudioManager::Instance();
  if (eng::UIImage* image = musicToggle.get())
    image->image = AudioManager::IsMusicOpen() ? audio->playMusic : audio->pausedMusic;
  if (eng::UIImage* image = soundToggle.get())
    image->image = AudioManager::IsSoundOpen() ? audio->playSound : audio->pausedSound;
}

// The label names do not match the product ids: coins200 shows the price of "coins_1000" and
// coins5000 that of "coins_6500". Go by the ids, which are the same strings the purchase methods
// send; change an id in both places, or a label will show the price of another product.
void MainMenu::SetLocalizedPrices() {
  ShowPrice(noAds.get(), "no_ads1");
  ShowPrice(noAdsLowAlert.get(), "no_ads1");
  ShowPrice(coins200.get(), "coins_1000");
  ShowPrice(coins200LowAlert.get(), "coins_1000");
  ShowPrice(coins500.get(), "coins_2000");
  ShowPrice(coins500LowAlert.get(), "coins_2000");
  ShowPrice(coins1000.get(), "coins_4500");
  ShowPrice(coins1000LowAlert.get(), "coins_4500");
  ShowPrice(coins2000.get(), "coins_5500");
  ShowPrice(coins5000.get(), "coins_6500");
  ShowPrice(coins10000.get(), "coins_19999");
  ShowPrice(discountPrice.get(), "starter_pack");
}

void MainMenu::OpenSettings() {
  if (UiLinks::openSettings)
    UiLinks::openSettings();
  else
    Unavailable("the settings panel");
}

void MainMenu::LoadLeaderBoard() { PlayGames::Instance()->ShowLeaderBoard(); }
void MainMenu::LoadAchievements() { PlayGames::Instance()->ShowAchievement(); }

void MainMenu::InvertSounds(eng::Object* image) {
  if (UiLinks::invertSound)
    UiLinks::invertSound(image ? image->GetComponent<eng::UIImage>() : nullptr);
  else
    Unavailable("the sound switch");
}

void MainMenu::InvertMusic(eng::Object* image) {
  if (UiLinks::invertMusic)
    UiLinks::invertMusic(image ? image->GetComponent<eng::UIImage>() : nullptr);
  else
    Unavailable("the music switch");
}

// Shared path of the purchase buttons. No coins are credited here; the balance label moves only
// when CoinsChanged fires.
void MainMenu::Buy(const char* productId) {
  if (UiLinks::buyProduct)
    UiLinks::buyProduct(productId);
  else
    Unavailable("the store");
}

void MainMenu::PurchaseAds() { Buy("no_ads1"); }
void MainMenu::PurchaseStarterPack() { Buy("starter_pack"); }
void MainMenu::Buy1000Coins() { Buy("coins_1000"); }
void MainMenu::Buy2000Coins() { Buy("coins_2000"); }
void MainMenu::Buy4500Coins() { Buy("coins_4500"); }
void MainMenu::Buy5500Coins() { Buy("coins_5500"); }
void MainMenu::Buy6500Coins() { Buy("coins_6500"); }
void MainMenu::Buy19999Coins() { Buy("coins_19999"); }

void MainMenu::ShowRewardedAd(bool giveReward) {
  if (UiLinks::showRewardedAd)
    UiLinks::showRewardedAd(giveReward);
  else
    Unavailable("the rewarded video");
}

void MainMenu::LoadInterstitialAd() {
  // A missing hook is passed over without the warning that the button actions give.
  if (UiLinks::loadInterstitial) UiLinks::loadInterstitial();
}

void MainMenu::CloseLowCoinsAlert() {
  // Switches off the menu's own object directly; the LowCoinsAlert component and its animation are
  // not involved.
  if (auto* o = lowCoinsAlert.get()) o->SetActive(false);
}

void MainMenu::CloseFreeCoinsAlert() {
  if (auto* o = freeCoinsAlert.get()) o->SetActive(false);
}

void MainMenu::OpenSeasonMap() {
  // Despite its name, mainMenuCanvas holds the season map. The old screen goes off before the new
  // one comes on, and each handle is tested separately so a scene with only one canvas still
  // works.
  if (eng::Object* m = mainCanvas.get()) m->SetActive(false);
  if (eng::Object* m = mainMenuCanvas.get()) m->SetActive(true);
}

void MainMenu::OpenMainScreen() {
  if (eng::Object* m = mainMenuCanvas.get()) m->SetActive(false);
  if (eng::Object* m = mainCanvas.get()) m->SetActive(true);
}

// The leading :: in the call selects the free function; without it the name would resolve to this
// method. The chooser closes whatever came of the choice.
void MainMenu::ChooseLanguage(const std::string& language) {
  ::ChooseLanguage(language, "home chooser");
  if (eng::Object* alert = languageAlert.get()) alert->SetActive(false);
}

void MainMenu::OpenLanguageChooser() {
  if (eng::Object* alert = languageAlert.get()) alert->SetActive(true);
}

void MainMenu::Register() {
  eng::Registry::Get()
      .Type<MainMenu>("MainMenu")
      .field("loadingPanel", &MainMenu::loadingPanel)
      .field("coinsText", &MainMenu::coinsText)
      .field("noAds", &MainMenu::noAds)
      .field("coins200", &MainMenu::coins200)
      .field("coins500", &MainMenu::coins500)
      .field("coins1000", &MainMenu::coins1000)
      .field("coins2000", &MainMenu::coins2000)
      .field("coins5000", &MainMenu::coins5000)
      .field("coins10000", &MainMenu::coins10000)
      .field("lowCoinsAlert", &MainMenu::lowCoinsAlert)
      .field("coins200LowAlert", &MainMenu::coins200LowAlert)
      .field("coins500LowAlert", &MainMenu::coins500LowAlert)
      .field("coins1000LowAlert", &MainMenu::coins1000LowAlert)
      .field("noAdsLowAlert", &MainMenu::noAdsLowAlert)
      .field("freeCoinsAlert", &MainMenu::freeCoinsAlert)
      .field("discountPrice", &MainMenu::discountPrice)
      .field("mainCanvas", &MainMenu::mainCanvas)
      .field("mainMenuCanvas", &MainMenu::mainMenuCanvas)
      .field("languageAlert", &MainMenu::languageAlert)
      .field("musicToggle", &MainMenu::musicToggle)
      .field("soundToggle", &MainMenu::soundToggle)
      .op("OpenSettings", &MainMenu::OpenSettings)
      .op("LoadLeaderBoard", &MainMenu::LoadLeaderBoard)
      .op("LoadAchievements", &MainMenu::LoadAchievements)
      .op("InvertSounds", &MainMenu::InvertSounds)
      .op("InvertMusic", &MainMenu::InvertMusic)
      .op("PurchaseAds", &MainMenu::PurchaseAds)
      .op("PurchaseStarterPack", &MainMenu::PurchaseStarterPack)
      .op("Buy1000Coins", &MainMenu::Buy1000Coins)
      .op("Buy2000Coins", &MainMenu::Buy2000Coins)
      .op("Buy4500Coins", &MainMenu::Buy4500Coins)
      .op("Buy5500Coins", &MainMenu::Buy5500Coins)
      .op("Buy6500Coins", &MainMenu::Buy6500Coins)
      .op("Buy19999Coins", &MainMenu::Buy19999Coins)
      .op("SetLocalizedPrices", &MainMenu::SetLocalizedPrices)
      .op("ShowRewardedAd", &MainMenu::ShowRewardedAd)
      .op("LoadInterstitialAd", &MainMenu::LoadInterstitialAd)
      .op("CloseLowCoinsAlert", &MainMenu::CloseLowCoinsAlert)
      .op("CloseFreeCoinsAlert", &MainMenu::CloseFreeCoinsAlert)
      .op("OpenSeasonMap", &MainMenu::OpenSeasonMap)
      .op("OpenMainScreen", &MainMenu::OpenMainScreen)
      .op("ChooseLanguage", &MainMenu::ChooseLanguage)
      .op("OpenLanguageChooser", &MainMenu::OpenLanguageChooser);

  // The type registration above runs on each call, but the hooks below are set only the first
  // time, so a later call does not overwrite hooks that were replaced in between.
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  // These callbacks capture nothing and look Instance up when called, so they keep working as
  // menus come and go. With no menu this one returns null and the two offer callbacks do nothing.
  GlobalGameManager::FindMainMenu = []() -> GlobalGameManager::MainMenuType* {
    return MainMenu::Instance;
  };
  GlobalGameManager::ShowLowCoinsAlert = [] {
    if (MainMenu::Instance)
      if (auto* o = MainMenu::Instance->lowCoinsAlert.get()) o->SetActive(true);
  };
  GlobalGameManager::ShowFreeCoinsAlert = [] {
    if (MainMenu::Instance)
      if (auto* o = MainMenu::Instance->freeCoinsAlert.get()) o->SetActive(true);
  };
}
