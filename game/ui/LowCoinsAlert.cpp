/*
 * Answers a shortage of coins with an offer, and carries the offer's buttons to scene loads or to
 * the UiLinks hooks. Instance() finds or makes the component that the static _instance handle
 * refers to; Show() then counts and reports the request and activates the panel, while
 * HideIfShown() and Close() take the panel down through its animation. Hooks and the scene changer
 * are tested before use because either can be absent.
 */
#include "game/ui/LowCoinsAlert.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/core/SceneChanger.h"
#include "game/ui/AlertAnimation.h"
#include "game/ui/AlertManager.h"
#include "game/ui/UiLinks.h"

// Clears the shared handle only if it still refers to this object, so the end of an older offer
// cannot drop a newer one.
LowCoinsAlert::~LowCoinsAlert() {
  if (_instance.get() == this) _instance.reset();
}

LowCoinsAlert* LowCoinsAlert::Instance() {
  if (LowCoinsAlert* live = _instance.get()) return live;
  eng::Object* made = nullptr;
  if (AlertManager* alerts = AlertManager::Instance) {
    eng::Object* parent = alerts->object();
    made = alerts->lowCoinsAlertTemplate.Instantiate(parent);
  }
  // A template whose object lacks this component counts as a failure: that object is destroyed
  // below and a bare one takes its place.
  LowCoinsAlert* alert = made ? made->GetComponent<LowCoinsAlert>() : nullptr;
  if (!alert) {
    if (made) eng::World::Current().Destroy(made);
    // No window to show it in: an offer without a panel still reports that it was due.
    made = eng::World::Current().CreateObject("LowCoinsAlert");
    alert = static_cast<LowCoinsAlert*>(made->Attach(std::make_unique<LowCoinsAlert>()));
  }
  _instance = alert;
  return alert;
}

void LowCoinsAlert::Show() {
  ++_timesShown;
  if (UiLinks::hideRefuelPanel) UiLinks::hideRefuelPanel();
  eng::Object* p = panel.get();
  // Reported before the panel is touched, so "shown" tells whether a panel exists, and is also
  // true when it was already up.
  eng::Report::Append("alerts", {{"kind", "lowCoins"},
                                 {"scene", eng::World::Current().activeScene().buildIndex},
                                 {"shown", p != nullptr}});
  if (!p) {
    eng::Console::Log("low coins: not enough coins (this scene has no low-coins panel)");
    return;
  }
  eng::Console::Log("low coins: offer shown");
  if (p->activeSelf()) {
    // Already up (or sliding out): slide it in again.
    if (AlertAnimation* anim = pimAlertAnimation.get()) anim->Play();
    return;
  }
  p->SetActive(true);
}

bool LowCoinsAlert::HideIfShown() {
  // Reads the handle directly, since Instance() would create an offer merely to hide it.
  LowCoinsAlert* live = _instance.get();
  if (!live || !live->panel.get()) return false;
  if (AlertAnimation* anim = live->pimAlertAnimation.get()) anim->Close();
  return true;
}

void LowCoinsAlert::MiniGames() {
  if (SceneChanger* changer = SceneChanger::Instance)
    changer->LoadScene(MiniGamesScene);
  else
    eng::World::Current().LoadScene(MiniGamesScene);
}

void LowCoinsAlert::ShowVidAd() {
  if (UiLinks::showRewardedAd)
    UiLinks::showRewardedAd(true);
  else
    eng::Console::Warn("low coins: the rewarded video is not available in this build");
}

void LowCoinsAlert::VisitStore() {
  if (SceneChanger* changer = SceneChanger::Instance)
    changer->LoadScene(HomeScene);
  else
    eng::World::Current().LoadScene(HomeScene);
}

void LowCoinsAlert::Buy1000Coins() {
  if (UiLinks::buyCoins1000)
    UiLinks::buyCoins1000();
  else
    eng::Console::Warn("low coins: the store is not available in this build");
}

void LowCoinsAlert::Close() {
  // With an animation the panel is not switched off here, which leaves time for the slide; without
  // one it goes at once.
  if (AlertAnimation* anim = pimAlertAnimation.get())
    anim->Close();
  else if (eng::Object* p = panel.get())
    p->SetActive(false);
}

void LowCoinsAlert::Register() {
  eng::Registry::Get()
      .Type<LowCoinsAlert>("LowCoinsAlert")
      .field("panel", &LowCoinsAlert::panel)
      .field("pimAlertAnimation", &LowCoinsAlert::pimAlertAnimation)
      .op("Show", &LowCoinsAlert::Show)
      .op("MiniGames", &LowCoinsAlert::MiniGames)
      .op("ShowVidAd", &LowCoinsAlert::ShowVidAd)
      .op("VisitStore", &LowCoinsAlert::VisitStore)
      .op("Buy1000Coins", &LowCoinsAlert::Buy1000Coins)
      .op("Close", &LowCoinsAlert::Close);
}
