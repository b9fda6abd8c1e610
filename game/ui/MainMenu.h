#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"

// The home screen. For now it carries what start-up and the coin offers use: the loading panel,
// the coin balance and the two offers the global manager opens on a poor home screen.
class MainMenu : public eng::Component {
 public:
  static inline MainMenu* Instance = nullptr;

  eng::Handle<eng::Object> loadingPanel;
  eng::Handle<eng::Label> coinsText;
  eng::Handle<eng::Object> lowCoinsAlert;
  eng::Handle<eng::Object> freeCoinsAlert;

  MainMenu() { Instance = this; }
  ~MainMenu() override {
    if (Instance == this) Instance = nullptr;
  }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // For the offers' close buttons.
  void CloseLowCoinsAlert();
  void CloseFreeCoinsAlert();
  // The services' screens, through the save/sync singleton: the home scene's own copy of it is
  // gone once the player comes back from another scene.
  void LoadLeaderBoard();
  void LoadAchievements();

  // Ties the menu to the global manager's offers.
  static void Register();

 private:
  // The balance follows the profile only while a home menu exists.
  eng::Event<int>::Id _coinsChanged = 0;
};
