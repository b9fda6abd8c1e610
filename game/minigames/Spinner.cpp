/*
 * Takes a spin, turns the wheel to a sector picked beforehand and pays that sector's prize.
 * SpinNow sets the target angle and the debt, WheelStep moves the wheel frame by frame, and a
 * delayed GiveRewardHelper pays through Credit; Settle pays early when the component is disabled
 * or destroyed. _prizeOwed ties these together: SpinNow sets it and Credit clears it before
 * paying, so one spin pays at most once. The free spin runs beside this on a stored timer, from
 * ClaimSpin's offer to GrantFreeSpins.
 */
#include "game/minigames/Spinner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/minigames/MiniGamesManager.h"
#include "game/minigames/Payout.h"
#include "game/ui/AlertAnimation.h"
#include "game/ui/AlertManager.h"
#include "game/ui/Terms.h"
#include "platform/analytics/Analytics.h"

namespace {

using payout::Profile;
using payout::Resource;
using payout::Save;
using payout::ShowMessage;

std::chrono::duration<double> Seconds(TimedReward::TimeSpan span) {
  return std::chrono::duration_cast<std::chrono::duration<double>>(span);
}

// Entry i belongs to SectorAngles[i] and weightages[i], so reordering one of the three means
// reordering all. Index 3, for example, is 350 coins at 120 degrees.
constexpr Spinner::Prize kSectorPrizes[Spinner::SectorCount] = {
    {GameCurrencyType::Coin, 100}, {GameCurrencyType::Spin, 1},    {GameCurrencyType::Coin, 75},
    {GameCurrencyType::Coin, 350}, {GameCurrencyType::Card, 2},    {GameCurrencyType::Coin, 250},
    {GameCurrencyType::Coin, 10},  {GameCurrencyType::Coin, 50},   {GameCurrencyType::Card, 3},
    {GameCurrencyType::Coin, 25},  {GameCurrencyType::Coin, 1500}, {GameCurrencyType::Coin, 5000}};

void Tell(nlohmann::json fact, const std::string& line) {
  eng::Report::Append("spinner", std::move(fact));
  eng::Console::Log("spinner: " + line);
}

}  // namespace

Spinner::Prize Spinner::PrizeOfSector(int index) {
  if (index < 0 || index >= SectorCount) return {};
  return kSectorPrizes[index];
}

// Compares whole degrees against each sector's own resting place: sector 0 ends at -1830 and rests
// at -30, so -30 gives 100 coins, while sector 11 ends at -2160 and is found at 0.
Spinner::Prize Spinner::PrizeAtRestAngle(int restAngle) {
  for (int i = 0; i < SectorCount; ++i)
    if (int(RestAngle(FinalAngle(i))) == restAngle) return kSectorPrizes[i];
  return {};
}

float Spinner::RestAngle(float finalAngle) { return std::fmod(finalAngle, 360.f); }

// Half the time gives exactly half the way: 0.125 * (10 - 6) = 0.5. A quarter of the time gives
// only about 0.10.
float Spinner::Ease(float a) { return a * a * a * (10 + a * (6 * a - 15)); }

// The clamp holds the wheel at its ends for a time outside the spin. From 0 to -1920, two of the
// four seconds give -960.
float Spinner::AngleAt(float startAngle, float finalAngle, float t) {
  float e = std::clamp(Ease(t / SpinSeconds), 0.f, 1.f);
  return startAngle + (finalAngle - startAngle) * e;
}

std::string Spinner::PrizeText(const Prize& prize) {
  // One text per prize kind, so each language may place the number and bend the noun.
  std::string q = std::to_string(prize.quantity);
  switch (prize.type) {
    case GameCurrencyType::Spin:
      return TermFormat("Amazing! You have got {0} Spin", {q});
    case GameCurrencyType::Card:
      return TermFormat("Amazing! You have got {0} Card", {q});
    case GameCurrencyType::Coin:
      break;
  }
  return TermFormat("Amazing! You have got {0} Coin", {q});
}

// 10799 seconds read 02:59:59 and a negative time reads 00:00:00. Hours are taken modulo 24, so
// the text suits waits shorter than a day.
std::string Spinner::CountdownText(std::chrono::seconds remaining) {
  long long s = std::max<long long>(0, remaining.count());
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", (s / 3600) % 24, (s / 60) % 60,
                s % 60);
  return TermFormat("Claim after\n{0}", {buffer});
}

Spinner::Spinner() { Instance = this; }

Spinner::~Spinner() {
  if (Instance == this) Instance = nullptr;
}

// The hub pointer may still be null here, hence the later methods look it up again. Drawing the
// start angle also places the prize labels before the first spin.
void Spinner::Start() {
  Instance = this;
  _miniGamesManager = MiniGamesManager::Instance;
  _cloudVariables = Profile();
  _alertManager = AlertManager::Instance;
  SetWheelAngle(_startAngle);
}

void Spinner::Update() {
  WheelStep();
  CountdownStep();
}

void Spinner::SpinNow() {
  // Two flags are needed: _isStarted falls when the wheel stops, but _prizeOwed stays up during
  // the wait for the payout, and a new spin then would overwrite the prize still owed.
  if (_isStarted || _prizeOwed) {
    Tell({{"did", "ignored: the wheel is still turning"}}, "a spin while one runs is ignored");
    return;
  }
  MiniGamesManager* hub = _miniGamesManager ? _miniGamesManager : MiniGamesManager::Instance;
  if (!hub) {
    eng::Console::Warn("spinner: no mini-games hub in this scene; the wheel does not turn");
    return;
  }
  // The table is checked before the stock is touched: a bad table costs the player nothing.
  int index = MiniGamesManager::SelectRandomIndexByWeightage(weightages, SectorCount);
  if (index < 0) {
    Tell({{"did", "refused: bad weight table"}}, "the weight table is unusable; no spin taken");
    return;
  }
  if (!hub->CanPlaySpin()) {
    Tell({{"did", "refused: no spins"}}, "no spins left");
    return;
  }
  Resource(plat::ResourceFlow::Sink, GameCurrencyType::Spin, 1, "Spin");
  hub->LoadInterstitialsAd();

  _currentLerpRotationTime = 0;
  _sectorsAngles = SectorAngles;
  _isStarted = true;
  _chosenSector = index;
  // The target is absolute, so the distance depends on where the wheel rests: sector 3 ends at
  // -1920, which is 1920 degrees from 0 but 1620 from -300. The shortest turn, -330 to -1830, is
  // still 1500 degrees, so the wheel cannot run backwards.
  _finalAngle = -(_sectorsAngles[size_t(index)] + FullTurns);
  Prize prize = PrizeOfSector(index);
  _currentGameCurrencyType = prize.type;
  _currentQuantity = prize.quantity;
  _prizeOwed = true;
  SetSpinAvailable(false);
  Tell({{"did", "spin"},
        {"sector", index},
        {"startAngle", _startAngle},
        {"finalAngle", _finalAngle},
        {"currency", ToString(prize.type)},
        {"quantity", prize.quantity}},
       "spin to sector " + std::to_string(index) + ", from " + std::to_string(int(_startAngle)) +
           " to " + std::to_string(int(_finalAngle)) + " degrees");
}

void Spinner::WheelStep() {
  if (!_isStarted) return;
  float t = _currentLerpRotationTime + eng::Time().deltaTime;
  _currentLerpRotationTime = t;
  bool stopped = false;
  if (t > SpinSeconds) {
    _isStarted = false;
    // Pinned to the full time, so the last drawn angle is the final angle however long the frame
    // was.
    _currentLerpRotationTime = SpinSeconds;
    stopped = true;
  }
  float angle = AngleAt(_startAngle, _finalAngle, _currentLerpRotationTime);
  SetWheelAngle(angle);
  if (!stopped) return;
  // Folds -1920 to -120, which looks the same on the wheel. Without it a following spin to sector
  // 0 would run from -1920 to -1830, a mere 90 degrees the wrong way.
  _startAngle = RestAngle(_finalAngle);
  // Paid by the sector chosen, never by reading the turned float back.
  Prize prize = PrizeOfSector(_chosenSector);
  if (PrizeAtRestAngle(int(_startAngle)) != prize)
    eng::Console::Warn("spinner: the wheel rests off its sector; paying the chosen sector");
  Tell({{"did", "stopped"}, {"angle", angle}, {"restAngle", _startAngle}},
       "stopped at " + std::to_string(int(angle)) + " degrees");
  // The timer holds a handle instead of `this`, so a call after the component has gone does
  // nothing; the id is kept for Settle to cancel.
  eng::Handle<Spinner> self(this);
  _payout = Invoke(
      [self] {
        if (Spinner* me = self.get()) me->GiveRewardHelper();
      },
      PayoutDelay);
}

// Forgets the timer id first, as that timer has fired and Settle has nothing left to cancel. The
// button comes back last, after Credit has cleared the debt that would make SpinNow ignore the
// tap.
void Spinner::GiveRewardHelper() {
  _payout = 0;
  if (!_prizeOwed) return;
  Prize prize{_currentGameCurrencyType, _currentQuantity};
  std::string text = PrizeText(prize);
  MiniGamesManager* hub = _miniGamesManager ? _miniGamesManager : MiniGamesManager::Instance;
  if (hub)
    if (eng::Label* info = hub->spinPanelInfo.get()) info->SetText(text);
  ShowMessage(_alertManager, N_("Hurry!"), text);
  Credit("after the stop");
  if (hub) hub->ShowInterstitialsAd();
  SetSpinAvailable(true);
}

bool Spinner::Credit(const char* when) {
  if (!_prizeOwed) return false;
  // Cleared before anything is paid, so a second call, such as OnDestroy after OnDisable, finds
  // nothing owed and returns false.
  _prizeOwed = false;
  int q = _currentQuantity;
  if (!payout::CreditPrize(payout::Game::Spinner, _currentGameCurrencyType, q)) {
    eng::Console::Error("spinner: no profile to credit the prize to");
    return false;
  }
  Resource(plat::ResourceFlow::Source, _currentGameCurrencyType, q, "Spin");
  Save();
  Tell({{"did", "paid"},
        {"when", when},
        {"currency", ToString(_currentGameCurrencyType)},
        {"quantity", q}},
       std::string("paid ") + std::to_string(q) + " " + ToString(_currentGameCurrencyType) + " " +
           when);
  return true;
}

// Skips the rest of the turn: the state is set to what WheelStep would have left at the stop, the
// pending payout is cancelled and the prize is credited at once. With nothing owed it pays
// nothing, so both OnDisable and OnDestroy may call it.
void Spinner::Settle() {
  if (_isStarted) {
    _isStarted = false;
    _currentLerpRotationTime = SpinSeconds;
    _startAngle = RestAngle(_finalAngle);
  }
  if (_payout) CancelInvoke(_payout);
  _payout = 0;
  Credit("as the wheel went away");
}

void Spinner::OnDisable() { Settle(); }

void Spinner::OnDestroy() { Settle(); }

void Spinner::SetWheelAngle(float angle) {
  if (eng::Object* wheel = Circle.get()) wheel->rotation(angle);
  // The prize labels go round with the wheel but stay upright, so they read at any angle.
  for (size_t i = 0; i < sectorLabels.size() && i < SectorAngles.size(); ++i) {
    eng::UIRect* label = sectorLabels[i].get();
    if (!label) continue;
    // Angle 0 is the top and positive angles go left: 90 degrees with the default radius gives
    // (-150, 0). At the stop the chosen sector's angle and the wheel's add up to -1800, so its
    // label stands at the top.
    float phi = (SectorAngles[i] + angle) * eng::kDegToRad;
    label->anchoredPosition = {-labelRadius * std::sin(phi), labelRadius * std::cos(phi)};
  }
}

void Spinner::SetSpinAvailable(bool available) {
  if (eng::Button* b = spinButton.get()) b->SetInteractable(available);
}

void Spinner::SetClaimCaption(const std::string& text) {
  if (eng::Label* label = claimButtonText.get()) label->SetText(text);
}

// The free spin.

void Spinner::ActivateRemainingTime() {
  TimedReward::TimeSpan remaining{};
  if (_timedReward.IsTimePassed(remaining)) {
    _remainingTime = Seconds(remaining);
    SetClaimCaption(N_("Claim FREE Spin"));
    _isVisibleClaimRemainingTime = false;
  } else {
    _remainingTime = Seconds(remaining);
    _isVisibleClaimRemainingTime = true;
  }
}

// Counts frame time down for the caption without asking the stored claim each frame;
// GrantFreeSpins checks that claim again before it pays.
void Spinner::CountdownStep() {
  if (!_isVisibleClaimRemainingTime) return;
  _remainingTime -= std::chrono::duration<double>(eng::Time().deltaTime);
  if (_remainingTime.count() <= 0) {
    SetClaimCaption(N_("Claim FREE Spin"));
    _isVisibleClaimRemainingTime = false;
    return;
  }
  SetClaimCaption(CountdownText(std::chrono::duration_cast<std::chrono::seconds>(_remainingTime)));
}

void Spinner::ClaimSpin() {
  TimedReward::TimeSpan remaining{};
  // Both the shown countdown and the stored claim must be over. No claim is taken here;
  // GrantFreeSpins does that, so an offer left unanswered costs the player nothing.
  if (_isVisibleClaimRemainingTime || !_timedReward.IsTimePassed(remaining)) {
    Tell({{"did", "free spin not due"}}, "the free spin is not due yet");
    return;
  }
  _remainingTime = Seconds(remaining);
  MiniGamesManager* hub = _miniGamesManager ? _miniGamesManager : MiniGamesManager::Instance;
  if (!hub) return;
  if (eng::Label* msg = hub->claimRewardMsgText.get())
    msg->SetText(N_("You Got FREE Spin\nClaim Now or Double Your Reward!"));
  AlertAnimation* alert = hub->claimRewardAlertAnimation.get();
  if (!alert) {
    // A scene without the free-reward alert still pays the free spin the button promises.
    GiveTimedReward();
    return;
  }
  // Switching it on slides it in; if it is still on from the last time, it slides in again.
  if (alert->object()->activeSelf())
    alert->Play();
  else
    alert->object()->SetActive(true);
  Tell({{"did", "free spin offered"}}, "the free spin is offered");
}

void Spinner::GiveTimedReward() {
  MiniGamesManager* hub = _miniGamesManager ? _miniGamesManager : MiniGamesManager::Instance;
  if (hub)
    if (AlertAnimation* alert = hub->claimRewardAlertAnimation.get()) alert->Close();
  GrantFreeSpins(1, "TimedReward");
}

void Spinner::ShowVidDoubleReward() {
  MiniGamesManager* hub = _miniGamesManager ? _miniGamesManager : MiniGamesManager::Instance;
  if (!hub) return;
  if (AlertAnimation* alert = hub->claimRewardAlertAnimation.get()) alert->Close();
  // The grant needs nothing of this component: the reward may come as the scene goes.
  hub->ShowVidAd(std::function<void()>([] { GrantFreeSpins(2, "TimedRewardDouble"); }));
}

bool Spinner::GrantFreeSpins(int quantity, const char* itemId) {
  TimedReward timer = TimedReward::Spinner();
  TimedReward::TimeSpan remaining{};
  // The claim is stored before the stock is raised, so a second call within the period, or a store
  // that refuses the write, stops here with nothing granted.
  if (!timer.ClaimRewardIfReady(remaining)) {
    Tell({{"did", "free spin not due"}, {"itemId", itemId}},
         "the free spin was already claimed (or could not be stored); nothing granted");
    return false;
  }
  CloudVariables* profile = Profile();
  profile->SpinsQuantity(eng::SaturatingAdd(profile->SpinsQuantity(), quantity));
  if (MiniGamesManager* hub = MiniGamesManager::Instance) hub->UpdateAvailableSpinsCards();
  Resource(plat::ResourceFlow::Source, GameCurrencyType::Spin, quantity, itemId);
  if (Spinner* me = Instance) {
    me->_remainingTime = Seconds(remaining);
    me->_isVisibleClaimRemainingTime = true;
  }
  Save();
  ShowMessage(nullptr, N_("Hurry!"),
              TermFormat("Amazing! You have got {0} Spin.", {std::to_string(quantity)}));
  Tell({{"did", "free spins"}, {"quantity", quantity}, {"itemId", itemId}},
       "granted " + std::to_string(quantity) + " free spin(s)");
  return true;
}

void Spinner::LinkToHub() {
  // The hub reaches the game through its hooks; each finds the scene's Spinner when called.
  auto with = [](void (Spinner::*op)()) -> std::function<void()> {
    return [op] {
      if (Spinner* me = Instance) (me->*op)();
    };
  };
  // Filled by position, so the order must follow the declaration of the hooks. The last one tells
  // the hub whether a spin is turning or unpaid, and is false without a Spinner.
  MiniGamesManager::SpinnerHooks = {nullptr,
                                    with(&Spinner::ActivateRemainingTime),
                                    with(&Spinner::DeactivateRemainingTime),
                                    with(&Spinner::GiveTimedReward),
                                    with(&Spinner::ShowVidDoubleReward),
                                    [] {
                                      Spinner* me = Instance;
                                      return me && (me->IsStarted() || me->IsPrizeOwed());
                                    }};
}

void Spinner::Register() {
  LinkToHub();
  eng::Registry& r = eng::Registry::Get();
  r.Type<Spinner>("Spinner")
      .field("claimButtonText", &Spinner::claimButtonText)
      .field("weightages", &Spinner::weightages)
      .field("Circle", &Spinner::Circle)
      .field("sectorLabels", &Spinner::sectorLabels)
      .field("labelRadius", &Spinner::labelRadius)
      .field("spinButton", &Spinner::spinButton)
      .op("SpinNow", &Spinner::SpinNow)
      .op("ClaimSpin", &Spinner::ClaimSpin)
      .op("GiveTimedReward", &Spinner::GiveTimedReward)
      .op("ShowVidDoubleReward", &Spinner::ShowVidDoubleReward)
      .op("ActivateRemainingTime", &Spinner::ActivateRemainingTime)
      .op("DeactivateRemainingTime", &Spinner::DeactivateRemainingTime);
}
