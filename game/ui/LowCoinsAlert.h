#pragma once
// The low-coins offer: a panel made on first use from the alert window's template, offering the
// mini-games, a rewarded video, the store and a coin pack. Coin sinks (a refused skip or refuel)
// call LowCoinsAlert::Instance()->Show().
//
// Rules:
// - Instance() never returns null: in a scene without an alert window (or without a template)
//   it makes an empty offer that only reports, so a refused charge is never silent.
// - At most one offer per scene; it is lost with the scene.
// - HideIfShown() slides a live panel out and tells the alert window to wait for it.
// - Every Show() is reported under "alerts" (kind "lowCoins") and counted for tests.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class AlertAnimation;

class LowCoinsAlert : public eng::Component {
 public:
  static constexpr int MiniGamesScene = 81;
  static constexpr int HomeScene = 0;

  eng::Handle<eng::Object> panel;
  eng::Handle<AlertAnimation> pimAlertAnimation;

  ~LowCoinsAlert() override;

  static LowCoinsAlert* Instance();
  void Show();
  // False when the scene has no panel; otherwise slides it out and returns true.
  static bool HideIfShown();

  void MiniGames();
  void ShowVidAd();
  void VisitStore();
  void Buy1000Coins();
  // The panel's close control.
  void Close();

  // Offers asked for since the last reset (this run), shown or not.
  static int TimesShown() { return _timesShown; }
  static void ResetCount() { _timesShown = 0; }

  static void Register();

 private:
  static inline eng::Handle<LowCoinsAlert> _instance;
  static inline int _timesShown = 0;
};
