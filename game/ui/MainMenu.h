#pragma once
// The home screen: the coin balance and the store's prices, which of its two screens is open
// (the main screen or the season map), the one-time language chooser, and its buttons to the
// store, adverts, audio, settings and game services.
//
// Rules:
// - The balance follows the profile's coins while a home menu exists.
// - Coming back from a level (GlobalGameManager::ShouldOpenLevels) opens the season map directly
//   and clears the flag; otherwise the screens stay as the scene has them.
// - The language chooser is shown by itself on the first home visit of this device only
//   ("LanguageSelected" = 1 in the preference store), and again whenever the flag button is
//   pressed; a choice is stored by the localization.
// - A price the store does not know yet leaves the label as the scene has it.
// - Each start is reported under "home" (screen, balance, language chooser shown, language).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIImage.h"

class MainMenu : public eng::Component {
 public:
  static constexpr const char* LanguageSelectedKey = "LanguageSelected";

  static inline MainMenu* Instance = nullptr;

  eng::Handle<eng::Object> loadingPanel;
  eng::Handle<eng::Label> coinsText;
  eng::Handle<eng::Label> noAds, coins200, coins500, coins1000, coins2000, coins5000, coins10000;
  eng::Handle<eng::Object> lowCoinsAlert;
  eng::Handle<eng::Label> coins200LowAlert, coins500LowAlert, coins1000LowAlert, noAdsLowAlert;
  eng::Handle<eng::Object> freeCoinsAlert;
  eng::Handle<eng::Label> discountPrice;
  eng::Handle<eng::Object> mainCanvas;
  eng::Handle<eng::Object> mainMenuCanvas;
  eng::Handle<eng::Object> languageAlert;
  // The music and sound switches' images: they show the switches' state when the menu starts.
  eng::Handle<eng::UIImage> musicToggle, soundToggle;

  MainMenu() { Instance = this; }
  ~MainMenu() override {
    if (Instance == this) Instance = nullptr;
  }
  void Awake() override;
  void Start() override;

  void OpenSettings();
  void LoadLeaderBoard();
  void LoadAchievements();
  void InvertSounds(eng::Object* image);
  void InvertMusic(eng::Object* image);
  void PurchaseAds();
  void PurchaseStarterPack();
  void Buy1000Coins();
  void Buy2000Coins();
  void Buy4500Coins();
  void Buy5500Coins();
  void Buy6500Coins();
  void Buy19999Coins();
  void SetLocalizedPrices();
  void ShowAudioSwitches();
  void ShowRewardedAd(bool giveReward);
  void LoadInterstitialAd();

  // For the offers' close buttons.
  void CloseLowCoinsAlert();
  void CloseFreeCoinsAlert();
  // The main screen's way to the season map and back.
  void OpenSeasonMap();
  void OpenMainScreen();
  // A language button of the chooser: makes it current when the game has it, and closes.
  void ChooseLanguage(const std::string& language);
  // The flag button: the chooser again, for a later change of mind.
  void OpenLanguageChooser();

  // Ties the menu to the global manager's offers.
  static void Register();

 private:
  void Buy(const char* productId);

  // The balance follows the profile only while a home menu exists.
  eng::Connection _coinsChanged;  // ends when the menu goes
};
