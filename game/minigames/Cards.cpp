/*
 * Runs one card play as a chain of delayed steps and, apart from that, hands out a timed free
 * play. PlayNow draws the prize and schedules the hiding of the texts and the opening of taps;
 * CardPicked puts that prize on the tapped card and schedules GiveReward, which pays through
 * Credit. Settle ends a play cut short, and the flags _playing, _picked and _prizeOwed tell it
 * whether to pay or to give the play back. The free play goes from a countdown through an offer to
 * GrantFreeCards, which asks the timer again before it adds anything.
 */
#include "game/minigames/Cards.h"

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
#include "game/minigames/Spinner.h"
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

void Tell(nlohmann::json fact, const std::string& line) {
  eng::Report::Append("cards", std::move(fact));
  eng::Console::Log("cards: " + line);
}

// The hub cached by Start is preferred; if that was null, the current Instance is looked up at
// each use. The result can still be null, so callers check it.
MiniGamesManager* Hub(MiniGamesManager* known) {
  return known ? known : MiniGamesManager::Instance;
}

}  // namespace

// Built once and never changed, so references to its entries, such as the prize held in
// CardPicked, stay valid. Position ties an entry to its weight: the 2000 coins at index 5 have the
// initial weight 5 out of a total of 5459. Changing the length means changing CardCount and
// InitialWeightages as well.
const std::vector<Cards::Reward>& Cards::Rewards() {
  static const std::vector<Reward> rewards = {
      {GameCurrencyType::Coin, 200}, {GameCurrencyType::Spin, 2},    {GameCurrencyType::Coin, 50},
      {GameCurrencyType::Coin, 100}, {GameCurrencyType::Coin, 150},  {GameCurrencyType::Coin, 2000},
      {GameCurrencyType::Spin, 1},   {GameCurrencyType::Coin, 1200}, {GameCurrencyType::Card, 1}};
  return rewards;
}

std::string Cards::RewardText(const Reward& reward) {
  std::string q = std::to_string(reward.Quantity);
  switch (reward.GameCurrencyType) {
    case GameCurrencyType::Spin:
      return TermFormat("{0} Spin", {q});
    case GameCurrencyType::Card:
      return TermFormat("{0} Card", {q});
    case GameCurrencyType::Coin:
      break;
  }
  return TermFormat("{0} Coin", {q});
}

Cards::Cards() { Instance = this; }

Cards::~Cards() {
  // Only the current holder clears the pointer: when a newer Cards has already taken over
  // Instance, destroying the older one must not leave the hub's hooks with nothing to call.
  if (Instance == this) Instance = nullptr;
}

void Cards::Start() {
  Instance = this;
  _miniGamesManager = MiniGamesManager::Instance;
  _cloudVariables = Profile();
  _alertManager = AlertManager::Instance;
  // The faces show their table prizes from the first frame, whoever opens the panel.
  if (!_playing) SetTextOnCards();
  if (_miniGamesManager)
    if (eng::Label* msg = _miniGamesManager->claimRewardMsgText.get())
      msg->SetText(N_("You Got FREE Card Play\nClaim Now or Double Your Reward!"));
}

void Cards::Update() { CountdownStep(); }

void Cards::After(float seconds, void (Cards::*step)()) {
  // The step goes through a handle instead of a raw pointer, so one that comes due after the
  // component is gone does nothing. Settle drops the pending steps of an unfinished play with
  // CancelInvokes.
  eng::Handle<Cards> self(this);
  Invoke(
      [self, step] {
        if (Cards* me = self.get()) (me->*step)();
      },
      seconds);
}

void Cards::SetShowBack(size_t card, bool back) {
  if (card < cardAnimators.size())
    if (eng::Animator* a = cardAnimators[card].get()) a->SetBool(ShowBack, back);
}

// Card texts.

void Cards::SetTextOnCards() {
  const auto& table = Rewards();
  for (size_t j = 0; j < textObjects.size() && j < table.size(); ++j)
    if (eng::Label* text = textObjects[j].get()) text->SetText(RewardText(table[j]));
}

void Cards::ShowText() {
  for (auto& t : textObjects)
    if (eng::Label* text = t.get()) text->object()->SetActive(true);
}

void Cards::HideText() {
  for (auto& t : textObjects)
    if (eng::Label* text = t.get()) text->object()->SetActive(false);
}

void Cards::ShowTextIndex() {
  size_t i = size_t(_currentSelectedTextIndex);
  if (i < textObjects.size())
    if (eng::Label* text = textObjects[i].get()) text->object()->SetActive(true);
}

void Cards::OnEnableCardPanel() {
  if (eng::Object* play = playButton.get()) play->SetActive(true);
  SetTextOnCards();
  After(ShowTextAfter, &Cards::ShowText);
}

// One play.

void Cards::PlayNow() {
  if (_playing) {
    Tell({{"did", "ignored: a play is running"}}, "a play while one runs is ignored");
    return;
  }
  MiniGamesManager* hub = Hub(_miniGamesManager);
  if (!hub) {
    eng::Console::Warn("cards: no mini-games hub in this scene; nothing starts");
    return;
  }
  // The table is checked (and the prize drawn) before the stock is touched.
  int k = MiniGamesManager::SelectRandomIndexByWeightage(Weightages, CardCount);
  // An index outside the table is refused here because CardPicked later uses _drawn unchecked.
  // Doing it before CanPlayCard means an unusable weight table costs the player nothing.
  if (k < 0 || k >= int(Rewards().size())) {
    Tell({{"did", "refused: bad weight table"}}, "the weight table is unusable; no play taken");
    return;
  }
  if (!hub->CanPlayCard()) {
    Tell({{"did", "refused: no cards"}}, "no card plays left");
    return;
  }
  Resource(plat::ResourceFlow::Sink, GameCurrencyType::Card, 1, "Card");
  hub->LoadInterstitialsAd();
  _playing = true;
  _picked = false;
  _drawn = k;
  onStartPlay.Invoke();
  if (eng::Animator* shuffle = shuffleAnimator.get()) shuffle->SetTrigger(ShuffleCards);
  // Taps are already blocked at this point: the initial value, CardPicked and Settle all leave
  // _enableCardClick true. This delayed step is what opens them, so nothing here needs to close
  // them first.
  After(EnableClickAfter, &Cards::EnableCardClick);
  for (size_t i = 0; i < cardAnimators.size(); ++i) SetShowBack(i, true);
  After(HideTextAfter, &Cards::HideText);
  Tell({{"did", "play"}, {"time", eng::Time().time}}, "play started: cards face down, shuffling");
}

void Cards::CardPicked(int index) {
  if (_enableCardClick || !_playing || _picked) {
    Tell({{"did", "ignored: tap"}, {"card", index}, {"time", eng::Time().time}},
         "tap on card " + std::to_string(index) + " ignored");
    return;
  }
  if (index < 0 || index >= CardCount) {
    Tell({{"did", "ignored: no such card"}, {"card", index}}, "no card " + std::to_string(index));
    return;
  }
  _currentSelectedTextIndex = index;
  _enableCardClick = true;
  _picked = true;
  // The prize comes from the draw, not from the tapped position: with _drawn 5 and a tap on card
  // 2, card 2 gets the text of the 2000 coins in place of its own 50.
  const Reward& prize = Rewards()[size_t(_drawn)];
  if (size_t(index) < textObjects.size())
    if (eng::Label* text = textObjects[size_t(index)].get()) text->SetText(RewardText(prize));
  SetShowBack(size_t(index), false);
  After(ShowTextIndexAfter, &Cards::ShowTextIndex);
  _currentGameCurrencyType = prize.GameCurrencyType;
  _currentQuantity = prize.Quantity;
  // The debt is recorded before the delay starts, so leaving within those 2.5 seconds still finds
  // a prize for Settle to pay.
  _prizeOwed = true;
  After(GiveRewardAfter, &Cards::GiveReward);
  Tell({{"did", "picked"},
        {"card", index},
        {"prize", _drawn},
        {"currency", ToString(prize.GameCurrencyType)},
        {"quantity", prize.Quantity},
        {"time", eng::Time().time}},
       "card " + std::to_string(index) + " turns up: " + RewardText(prize));
}

void Cards::GiveReward() {
  if (!_prizeOwed) return;
  std::string text = Spinner::PrizeText({_currentGameCurrencyType, _currentQuantity});
  MiniGamesManager* hub = Hub(_miniGamesManager);
  if (hub)
    if (eng::Label* info = hub->cardPanelInfo.get()) info->SetText(text);
  ShowMessage(_alertManager, N_("Hurry!"), text);
  SetTextOnCards();
  Credit("after the reveal");
  for (size_t i = 0; i < cardAnimators.size(); ++i) SetShowBack(i, false);
  After(ShowTextAfter, &Cards::ShowText);
  // The play ends before onOpenAlert is invoked: a listener may start the next one, and switching
  // the cards off now leaves Settle nothing to do.
  _playing = false;
  onOpenAlert.Invoke();
  if (hub) hub->ShowInterstitialsAd();
}

bool Cards::Credit(const char* when) {
  if (!_prizeOwed) return false;
  // Cleared before the payment, so a second call, whether from GiveReward or from Settle, returns
  // false and cannot pay the same prize again.
  _prizeOwed = false;
  int q = _currentQuantity;
  if (!payout::CreditPrize(payout::Game::Cards, _currentGameCurrencyType, q)) {
    eng::Console::Error("cards: no profile to credit the prize to");
    return false;
  }
  Resource(plat::ResourceFlow::Source, _currentGameCurrencyType, q, "Card");
  Save();
  Tell({{"did", "paid"},
        {"when", when},
        {"currency", ToString(_currentGameCurrencyType)},
        {"quantity", q}},
       std::string("paid ") + std::to_string(q) + " " + ToString(_currentGameCurrencyType) + " " +
           when);
  return true;
}

// Runs from both OnDisable and OnDestroy; the first call clears _playing, which makes the second
// one return at once.
void Cards::Settle() {
  if (!_playing) return;
  _playing = false;
  CancelInvokes();
  if (_picked) {
    Credit("as the cards went away");
  } else if (CloudVariables* profile = CloudVariables::Existing()) {
    // Left before the tap: the play was never used, so it goes back to the stock.
    profile->CardsQuantity(eng::SaturatingAdd(profile->CardsQuantity(), 1));
    if (MiniGamesManager* hub = MiniGamesManager::Instance) hub->UpdateAvailableSpinsCards();
    Save();
    Tell({{"did", "play given back"}}, "left before a card was picked: the play is given back");
  }
  // EnableCardClick may already have opened the taps, so they are blocked again for the next play.
  // Texts hidden by HideText are not shown here; OnEnableCardPanel brings them back.
  _enableCardClick = true;
  _picked = false;
  for (size_t i = 0; i < cardAnimators.size(); ++i) SetShowBack(i, false);
}

void Cards::OnDisable() { Settle(); }

void Cards::OnDestroy() { Settle(); }

// The free card play.

void Cards::SetClaimCaption(const std::string& text) {
  if (eng::Label* label = claimButtonText.get()) label->SetText(text);
}

// Takes the wait from the timer once and lets CountdownStep run it down frame by frame. When the
// play is already due, the caption is set here and no countdown runs.
void Cards::ActivateRemainingTime() {
  TimedReward::TimeSpan remaining{};
  bool due = _timedReward.IsTimePassed(remaining);
  _remainingTime = Seconds(remaining);
  if (due) SetClaimCaption(N_("Claim FREE Card"));
  _isVisibleClaimRemainingTime = !due;
}

void Cards::CountdownStep() {
  if (!_isVisibleClaimRemainingTime) return;
  _remainingTime -= std::chrono::duration<double>(eng::Time().deltaTime);
  if (_remainingTime.count() <= 0) {
    SetClaimCaption(N_("Claim FREE Card"));
    // Ending the countdown also unlocks ClaimCard, which refuses while it is visible. The timer
    // still has the last word there, since this count only adds up frame times.
    _isVisibleClaimRemainingTime = false;
    return;
  }
  // The remainder is cut to whole seconds, so 59.9 s left is passed on as 59.
  SetClaimCaption(
      Spinner::CountdownText(std::chrono::duration_cast<std::chrono::seconds>(_remainingTime)));
}

// Only offers the free play when the alert exists; the timer is claimed later, in GrantFreeCards,
// through GiveTimedReward or the video. An offer that is not taken up therefore leaves the play
// due.
void Cards::ClaimCard() {
  TimedReward::TimeSpan remaining{};
  if (_isVisibleClaimRemainingTime || !_timedReward.IsTimePassed(remaining)) {
    Tell({{"did", "free card not due"}}, "the free card play is not due yet");
    return;
  }
  _remainingTime = Seconds(remaining);
  MiniGamesManager* hub = Hub(_miniGamesManager);
  if (!hub) return;
  if (eng::Label* msg = hub->claimRewardMsgText.get())
    msg->SetText(N_("You Got FREE Card\nClaim Now or Double Your Reward!"));
  AlertAnimation* alert = hub->claimRewardAlertAnimation.get();
  if (!alert) {
    // A scene without the free-reward alert still pays the free card play the button promises.
    GiveTimedReward();
    return;
  }
  // Switching it on slides it in; if it is still on from the last time, it slides in again.
  if (alert->object()->activeSelf())
    alert->Play();
  else
    alert->object()->SetActive(true);
  Tell({{"did", "free card offered"}}, "the free card play is offered");
}

void Cards::GiveTimedReward() {
  if (MiniGamesManager* hub = Hub(_miniGamesManager))
    if (AlertAnimation* alert = hub->claimRewardAlertAnimation.get()) alert->Close();
  GrantFreeCards(1, "TimedReward");
}

// The timer is claimed inside the callback, so the free play stays due until the advert's reward
// arrives.
void Cards::ShowVidDoubleReward() {
  MiniGamesManager* hub = Hub(_miniGamesManager);
  if (!hub) return;
  if (AlertAnimation* alert = hub->claimRewardAlertAnimation.get()) alert->Close();
  // The grant needs nothing of this component: the reward may come as the scene goes.
  hub->ShowVidAd(std::function<void()>([] { GrantFreeCards(2, "TimedRewardDouble"); }));
}

bool Cards::GrantFreeCards(int quantity, const char* itemId) {
  TimedReward timer = TimedReward::Card();
  TimedReward::TimeSpan remaining{};
  // Claiming comes before crediting: a call that finds the timer not ready changes no stock. On
  // success, remaining holds the next wait, which restarts the countdown below.
  if (!timer.ClaimRewardIfReady(remaining)) {
    Tell({{"did", "free card not due"}, {"itemId", itemId}},
         "the free card was already claimed (or could not be stored); nothing granted");
    return false;
  }
  CloudVariables* profile = Profile();
  profile->CardsQuantity(eng::SaturatingAdd(profile->CardsQuantity(), quantity));
  if (MiniGamesManager* hub = MiniGamesManager::Instance) hub->UpdateAvailableSpinsCards();
  Resource(plat::ResourceFlow::Source, GameCurrencyType::Card, quantity, itemId);
  if (Cards* me = Instance) {
    me->_remainingTime = Seconds(remaining);
    me->_isVisibleClaimRemainingTime = true;
  }
  Save();
  ShowMessage(nullptr, N_("Hurry!"),
              TermFormat("Amazing! You have got {0} Card Play.", {std::to_string(quantity)}));
  Tell({{"did", "free cards"}, {"quantity", quantity}, {"itemId", itemId}},
       "granted " + std::to_string(quantity) + " free card(s)");
  return true;
}

void Cards::LinkToHub() {
  // The hub reaches the game through its hooks; each finds the scene's Cards when called.
  auto with = [](void (Cards::*op)()) -> std::function<void()> {
    // Only the member pointer is captured, so a hook is not tied to one Cards and does nothing
    // while none exists.
    return [op] {
      if (Cards* me = Instance) (me->*op)();
    };
  };
  // Filled by position: the order here has to match the order of the members in the hooks' type.
  MiniGamesManager::CardsHooks = {with(&Cards::OnEnableCardPanel),
                                  with(&Cards::ActivateRemainingTime),
                                  with(&Cards::DeactivateRemainingTime),
                                  with(&Cards::GiveTimedReward),
                                  with(&Cards::ShowVidDoubleReward),
                                  [] {
                                    Cards* me = Instance;
                                    return me && (me->IsPlaying());
                                  }};
}

void Cards::Register() {
  LinkToHub();
  eng::Registry& r = eng::Registry::Get();
  r.Type<Cards>("Cards")
      .field("claimButtonText", &Cards::claimButtonText)
      .field("Weightages", &Cards::Weightages)
      .field("cardAnimators", &Cards::cardAnimators)
      .field("textObjects", &Cards::textObjects)
      .field("shuffleAnimator", &Cards::shuffleAnimator)
      .field("onStartPlay", &Cards::onStartPlay)
      .field("onOpenAlert", &Cards::onOpenAlert)
      .field("playButton", &Cards::playButton)
      .op("PlayNow", &Cards::PlayNow)
      .op("CardPicked", &Cards::CardPicked)
      .op("ClaimCard", &Cards::ClaimCard)
      .op("GiveTimedReward", &Cards::GiveTimedReward)
      .op("ShowVidDoubleReward", &Cards::ShowVidDoubleReward)
      .op("OnEnableCardPanel", &Cards::OnEnableCardPanel)
      .op("ActivateRemainingTime", &Cards::ActivateRemainingTime)
      .op("DeactivateRemainingTime", &Cards::DeactivateRemainingTime);
}
