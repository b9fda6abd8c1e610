/*
 * Runs the mini-games hub: it hands out spins and cards from the profile, pays rewards for watched
 * videos, and passes button presses to whichever game is open. A video's grant travels from Show,
 * which stores it in the Advert, through OnEarned, which moves it to _pending, to PayPending and
 * Pay, so replacing the Advert in the meantime cannot lose it. The two games are reached only
 * through their hook sets, and the static MiniGame value decides which set receives the shared
 * alert's buttons. Stock lives in CloudVariables, and the labels are only a copy that has to be
 * refreshed after a change.
 */
#include "game/minigames/MiniGamesManager.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Registry.h"
#include "game/core/CloudVariables.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/economy/Adverts.h"
#include "game/ui/AlertManager.h"
#include "game/ui/Terms.h"
#include "platform/ads/Advertising.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Settings.h"

namespace {

// Fills in each _QUANTITY_ of the translated term; searching on from behind the inserted number
// keeps the loop moving forward.
std::string WithQuantity(const char* term, int quantity) {
  std::string text = Term(term);
  const std::string what = "_QUANTITY_", with = std::to_string(quantity);
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

void SetLabel(const eng::Handle<eng::Label>& label, const std::string& text) {
  if (eng::Label* l = label.get()) l->SetText(text);
}

// Calling an empty std::function throws std::bad_function_call, so a hook no game has set is
// skipped here.
void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

CloudVariables& Profile() { return *CloudVariables::Instance(); }
void Save() { PlayGames::Instance()->SaveGameStatus(); }

}  // namespace

void MiniGamesManager::Register() {
  auto& r = eng::Registry::Get();
  // The names are listed in the order of the enum's values: None 0, Card 1, Spinner 2. Keep both
  // in step.
  r.Enum<::MiniGame>("MiniGame", {"None", "Card", "Spinner"});
  r.Type<MiniGamesManager>("MiniGamesManager")
      .field("availableSpins", &MiniGamesManager::availableSpins)
      .field("availableCards", &MiniGamesManager::availableCards)
      .field("spinPanelInfo", &MiniGamesManager::spinPanelInfo)
      .field("cardPanelInfo", &MiniGamesManager::cardPanelInfo)
      .field("claimRewardAlertAnimation", &MiniGamesManager::claimRewardAlertAnimation)
      .field("claimRewardMsgText", &MiniGamesManager::claimRewardMsgText)
      .op("ActivateSpinnerGame", &MiniGamesManager::ActivateSpinnerGame)
      .op("ActivateCardGame", &MiniGamesManager::ActivateCardGame)
      .op("ActivateMiniHome", &MiniGamesManager::ActivateMiniHome)
      .op("ShowVidAdSpinner", &MiniGamesManager::ShowVidAdSpinner)
      .op("ShowVidAdCard", &MiniGamesManager::ShowVidAdCard)
      .op("ShowVidAdForCoins", &MiniGamesManager::ShowVidAdForCoins)
      .op("TimedRewardClaimNow", &MiniGamesManager::TimedRewardClaimNow)
      .op("TimedRewardDoubleReward", &MiniGamesManager::TimedRewardDoubleReward)
      .op("ShowSpinnerLeaderBoard", &MiniGamesManager::ShowSpinnerLeaderBoard)
      .op("ShowCardLeaderBoard", &MiniGamesManager::ShowCardLeaderBoard)
      .op("ShowDailyReward", &MiniGamesManager::ShowDailyReward)
      .op("UpdateAvailableSpinsCards", &MiniGamesManager::UpdateAvailableSpinsCards)
      .op("LoadInterstitialsAd", &MiniGamesManager::LoadInterstitialsAd)
      .op("ShowInterstitialsAd", &MiniGamesManager::ShowInterstitialsAd);
}

// The leading :: is needed because the static member MiniGame hides the enum of the same name
// inside the class.
void MiniGamesManager::ResetRunState() { MiniGame = ::MiniGame::None; }

MiniGamesManager::MiniGamesManager() { Instance = this; }

MiniGamesManager::~MiniGamesManager() {
  // A newer hub may have taken over Instance before this one is destroyed; clearing it without the
  // test would disconnect the newer one.
  if (Instance == this) Instance = nullptr;
}

void MiniGamesManager::Start() {
  PlayGames::Instance();
  // The check runs when the delay ends, not now, because a play may begin during those 2.3
  // seconds. A game whose isPlaying hook is unset counts as not playing.
  Invoke(
      [this] {
        // Not over a turning wheel or a shuffle: the game shows the advert after its payout.
        for (const GameHooks* game : {&SpinnerHooks, &CardsHooks})
          if (game->isPlaying && game->isPlaying()) {
            eng::Console::Log("mini-games: the opening advert waits; a game is being played");
            return;
          }
        ShowInterstitialsAd();
      },
      InterstitialDelay);
  UpdateAvailableSpinsCards();
  const plat::Settings& settings = *Services::settings();
  CreateAndLoad(_rewardedAdCoins, settings.ads.miniGamesCoinsUnit);
  CreateAndLoad(_rewardedAd, settings.ads.miniGamesRewardedUnit);
  Services::analytics()->Design("MiniGamesOpened");
  // Read as the report is read, also while the world is torn down: never makes a profile.
  _stockFact = eng::Report::AddLive("miniGamesStock", [] {
    const CloudVariables* p = CloudVariables::Existing();
    // A null value tells a reader that there is no profile, which zeros would confuse with an
    // empty stock.
    if (!p) return nlohmann::json();
    return nlohmann::json{{"spins", p->SpinsQuantity()}, {"cards", p->CardsQuantity()}};
  });
}

void MiniGamesManager::OnDestroy() {
  // Grants still waiting for their moment are paid now: leaving the hub never loses one.
  // At a scene change the profile and the save controller live on; when the whole game closes
  // they may already be gone, and nothing can be kept.
  std::vector<Pending> waiting = std::move(_pending);
  // The list is emptied before anything is paid: a moved-from vector has no guaranteed content,
  // and a callback run by Pay must not alter the list being walked. A PayPending that still fires
  // finds no matching id and pays nothing.
  _pending.clear();
  for (const Pending& p : waiting) {
    if (CloudVariables::Existing() && PlayGames::Existing())
      Pay(p);
    else
      eng::Console::Warn("A mini-games grant was lost: the game closed before it was saved.");
  }
  Release(_rewardedAd);
  Release(_rewardedAdCoins);
  eng::Report::EndLive(_stockFact);
  _stockFact = 0;
}

// ---------------------------------------------------------------------------------------------
// Stock

void MiniGamesManager::UpdateAvailableSpinsCards() {
  SetLabel(availableSpins, WithQuantity(SpinsTerm, Profile().SpinsQuantity()));
  SetLabel(availableCards, WithQuantity(CardsTerm, Profile().CardsQuantity()));
}

// Not a plain query: each true result has already taken one spin and saved the profile. With a
// stock of 1 the first call returns true and leaves 0, and the second refuses. Call it once per
// play, just before starting.
bool MiniGamesManager::CanPlaySpin() {
  CloudVariables& p = Profile();
  if (p.SpinsQuantity() < 1) {
    SetLabel(spinPanelInfo, Term(NoSpinsTerm));
    eng::Report::Append("miniGamesRefused", "no spins");
    return false;
  }
  p.SpinsQuantity(p.SpinsQuantity() - 1);
  SetLabel(availableSpins, WithQuantity(SpinsTerm, p.SpinsQuantity()));
  Save();
  return true;
}

// Works like CanPlaySpin on the card stock: a true result has already used up a card, while a
// refusal leaves the profile untouched and changes only the panel text.
bool MiniGamesManager::CanPlayCard() {
  CloudVariables& p = Profile();
  if (p.CardsQuantity() < 1) {
    SetLabel(cardPanelInfo, Term(NoCardsTerm));
    eng::Report::Append("miniGamesRefused", "no cards");
    return false;
  }
  p.CardsQuantity(p.CardsQuantity() - 1);
  SetLabel(availableCards, WithQuantity(CardsTerm, p.CardsQuantity()));
  Save();
  return true;
}

int MiniGamesManager::SelectRandomIndexByWeightage(const std::vector<int>& weightages,
                                                   int totalItemsLength) {
  // The set serves three checks: its size reveals repeated weights, then gives the length, and its
  // first element is the smallest weight because a set is sorted.
  const std::set<int> distinct(weightages.begin(), weightages.end());
  if (distinct.size() != weightages.size()) {
    eng::Console::Error(DuplicateWeightsError);
    return -1;
  }
  if (int(distinct.size()) != totalItemsLength) {
    eng::Console::Error(WrongLengthError);
    return -1;
  }
  // A weight of 0 or less would leave nothing to draw from; an empty table likewise.
  if (weightages.empty() || *distinct.begin() <= 0) {
    eng::Console::Error(NonPositiveWeightError);
    return -1;
  }
  // Widened to long long because a sum of int weights can exceed int: two weights of 2,000,000,000
  // already make 4,000,000,000.
  std::vector<long long> copy(weightages.begin(), weightages.end());
  // Each round offers the draw to the heaviest weight left and, if it is passed over, zeroes it
  // and draws again from the smaller sum. The chances still come out as weight / total. For 5, 3,
  // 2: the first is taken when r <= 5 of 10, so 0.5; the second with 0.5 * 3/5 = 0.3; the last
  // with 0.5 * 2/5 * 1 = 0.2. Positions stay fixed because entries are zeroed, not erased.
  for (;;) {
    long long sum = 0;
    for (long long w : copy) sum += w;
    auto heaviest = std::max_element(copy.begin(), copy.end());
    const int index = int(heaviest - copy.begin());
    // Every weight is positive, so the last one left has m = S and is always taken.
    const long long r = std::uniform_int_distribution<long long>(1, sum)(eng::Random::Engine());
    if (*heaviest >= r) return index;
    *heaviest = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Videos

void MiniGamesManager::CreateAndLoad(Advert& advert, const std::string& unit) {
  // Detaches the old video first, so a late event from it cannot act on the slot's new one. It
  // also drops a grant that was shown but not earned; one already earned sits in _pending and is
  // unaffected.
  Release(advert);
  advert.ad = Services::advertising()->CreateRewarded(unit);
  Advert* which = &advert;
  // The events hold a Handle instead of this, so an event raised after the hub is gone finds
  // nothing and returns. The which pointer refers to a member of the hub and is used only once the
  // handle has resolved.
  eng::Handle<MiniGamesManager> self(this);
  advert.earnedId = advert.ad->OnUserEarnedReward.Add([self, which] {
    if (MiniGamesManager* me = self.get()) me->OnEarned(*which);
  });
  advert.closedId = advert.ad->OnAdClosed.Add([self, which] {
    MiniGamesManager* me = self.get();
    if (!me) return;
    // Both slots share this code, so the slot's address tells which advert unit to load again.
    const bool coins = which == &me->_rewardedAdCoins;
    // Delayed because CreateAndLoad releases the advert, which would otherwise happen inside that
    // advert's own close event.
    me->Invoke(
        [me, which, coins] {
          const plat::Settings& settings = *Services::settings();
          me->CreateAndLoad(
              *which, coins ? settings.ads.miniGamesCoinsUnit : settings.ads.miniGamesRewardedUnit);
        },
        ReloadDelay);
  });
  advert.ad->LoadAd();
}

// The handlers come off before the pointer is dropped: the advert is held by shared_ptr, so it
// could live on elsewhere and still call them. Releasing an empty slot is allowed and just resets
// its fields.
void MiniGamesManager::Release(Advert& advert) {
  if (advert.ad) {
    advert.ad->OnUserEarnedReward.Remove(advert.earnedId);
    advert.ad->OnAdClosed.Remove(advert.closedId);
  }
  advert.ad.reset();
  advert.armed = false;
  advert.callback = nullptr;
}

// The caller must have checked that the advert exists and is loaded. The grant is stored before
// ad->Show(), so a reward reported during that call already finds it armed.
void MiniGamesManager::Show(Advert& advert, Grant grant, std::function<void()> callback) {
  advert.armed = true;
  advert.grant = grant;
  advert.callback = std::move(callback);
  eng::Report::Append("adverts",
                      &advert == &_rewardedAdCoins ? "hub coins video shown" : "hub video shown");
  advert.ad->Show();
}

void MiniGamesManager::ShowVidAd(bool isSpinner) {
  if (_rewardedAd.ad && _rewardedAd.ad->IsLoaded()) {
    Show(_rewardedAd, isSpinner ? Grant::Spin : Grant::Card, nullptr);
    return;
  }
  // The replacement starts loading now, so a later press can succeed; this press grants nothing,
  // and the player has to ask again.
  CreateAndLoad(_rewardedAd, Services::settings()->ads.miniGamesRewardedUnit);
  NoAdAvailable();
}

// The callback is dropped when no video is ready, so the caller must not count on it being run.
void MiniGamesManager::ShowVidAd(std::function<void()> onEarnReward) {
  if (_rewardedAd.ad && _rewardedAd.ad->IsLoaded()) {
    Show(_rewardedAd, Grant::Callback, std::move(onEarnReward));
    return;
  }
  CreateAndLoad(_rewardedAd, Services::settings()->ads.miniGamesRewardedUnit);
  NoAdAvailable();
}

void MiniGamesManager::ShowVidAdForCoins() {
  Services::analytics()->Design("MiniGamesOpened:VideoAd");
  if (_rewardedAdCoins.ad && _rewardedAdCoins.ad->IsLoaded()) {
    Show(_rewardedAdCoins, Grant::Coins, nullptr);
    return;
  }
  CreateAndLoad(_rewardedAdCoins, Services::settings()->ads.miniGamesCoinsUnit);
  NoAdAvailable();
}

void MiniGamesManager::OnEarned(Advert& advert) {
  // A second report of the same showing grants nothing more.
  if (!advert.armed) return;
  advert.armed = false;
  // The grant leaves the Advert here because the reload 0.7 s after closing resets that slot,
  // possibly before the 1.0 s payment delay is over.
  Pending pending{++_nextPending, advert.grant, std::move(advert.callback)};
  advert.callback = nullptr;
  const int id = pending.id;
  _pending.push_back(std::move(pending));
  // Only the id is captured, so the entry in _pending stays the single record of the debt and
  // whoever removes it pays it.
  Invoke([this, id] { PayPending(id); }, RewardDelay);
}

void MiniGamesManager::PayPending(int id) {
  auto found =
      std::find_if(_pending.begin(), _pending.end(), [id](const Pending& p) { return p.id == id; });
  if (found == _pending.end()) return;
  // Taken out of the list before paying, so a callback that adds or removes entries cannot
  // invalidate what is being paid, and the same id cannot be paid twice.
  Pending pending = std::move(*found);
  _pending.erase(found);
  Pay(pending);
}

// Profile() is dereferenced at once, which is why OnDestroy checks for an existing profile before
// calling this.
void MiniGamesManager::Pay(const Pending& pending) {
  CloudVariables& p = Profile();
  const char* what = "callback";
  switch (pending.grant) {
    // The reward is entirely the caller's: nothing is credited or saved here, and an empty
    // callback is passed over.
    case Grant::Callback:
      if (pending.callback) pending.callback();
      break;
    case Grant::Spin:
    case Grant::Card: {
      const bool spin = pending.grant == Grant::Spin;
      what = spin ? "spin" : "card";
      if (spin)
        p.SpinsQuantity(p.SpinsQuantity() + 1);
      else
        p.CardsQuantity(p.CardsQuantity() + 1);
      Services::analytics()->Resource(
          plat::ResourceFlow::Source,
          ToString(spin ? GameCurrencyType::Spin : GameCurrencyType::Card), 1.f,
          ToString(ResourceType::MiniGames), "VideoAd");
      ShowNice(spin ? N_("You have got 1 Spin!") : N_("You have got 1 Card!"));
      // Labels are refreshed after the stock has changed, since they are written from the
      // profile's current numbers.
      UpdateAvailableSpinsCards();
      Save();
      break;
    }
    case Grant::Coins:
      what = "coins";
      p.Coins(p.Coins() + VideoCoins);
      ShowNice(TermFormat("You have got {0} Coins!", {std::to_string(VideoCoins)}));
      Services::analytics()->Resource(plat::ResourceFlow::Source, ToString(GameCurrencyType::Coin),
                                      float(VideoCoins), ToString(ResourceType::MiniGames),
                                      "VideoAd");
      Save();
      break;
  }
  // Reported last, so the amounts are the totals after the grant.
  eng::Report::Append("miniGamesGrants", {{"grant", what},
                                          {"spins", p.SpinsQuantity()},
                                          {"cards", p.CardsQuantity()},
                                          {"coins", p.Coins()}});
}

// The alert window is optional; without one the text goes to the console and the grant carries on.
void MiniGamesManager::ShowNice(const std::string& description) {
  AlertManager* alert = AlertManager::Instance;
  if (!alert) {
    eng::Console::Log("message alert (no alert window in this scene): " + description);
    return;
  }
  alert->msgAlert.heading = N_("Nice!");
  alert->msgAlert.description = description;
  alert->ShowMsgAlert();
}

void MiniGamesManager::NoAdAvailable() {
  AlertManager* alert = AlertManager::Instance;
  const std::string description = N_("Video is not available right now\nTry again later!");
  if (!alert) {
    eng::Console::Log("message alert (no alert window in this scene): " + description);
    return;
  }
  alert->msgAlert.heading = N_("Ohh!");
  alert->msgAlert.description = description;
  alert->ShowMsgAlert();
}

void MiniGamesManager::LoadInterstitialsAd() { Interstitial::Instance()->LoadInterstitial(); }
void MiniGamesManager::ShowInterstitialsAd() { Interstitial::Instance()->ShowAd(); }

// ---------------------------------------------------------------------------------------------
// Opening the games

void MiniGamesManager::ActivateSpinnerGame() {
  // Set before the hooks run, so code they call already sees this game as the open one.
  MiniGame = ::MiniGame::Spinner;
  LoadInterstitialsAd();
  Run(SpinnerHooks.activateRemainingTime);
  // Opening one game stops the other's free-reward countdown; ActivateCardGame does the same the
  // other way round.
  Run(CardsHooks.stopRemainingTime);
  Services::analytics()->Design("MiniGamesOpened:Spinner");
  eng::Report::Append("miniGamesOpened", "Spinner");
}

void MiniGamesManager::ActivateCardGame() {
  MiniGame = ::MiniGame::Card;
  LoadInterstitialsAd();
  // onOpen runs before the card countdown is started; the spinner has no such step.
  Run(CardsHooks.onOpen);
  Run(CardsHooks.activateRemainingTime);
  Run(SpinnerHooks.stopRemainingTime);
  Services::analytics()->Design("MiniGamesOpened:Card");
  eng::Report::Append("miniGamesOpened", "Card");
}

void MiniGamesManager::ActivateMiniHome() {
  // With None set, the shared alert's two buttons reach neither game.
  MiniGame = ::MiniGame::None;
  eng::Report::Append("miniGamesOpened", "Home");
}

void MiniGamesManager::TimedRewardClaimNow() {
  if (MiniGame == ::MiniGame::Spinner) Run(SpinnerHooks.giveTimedReward);
  if (MiniGame == ::MiniGame::Card) Run(CardsHooks.giveTimedReward);
}

void MiniGamesManager::TimedRewardDoubleReward() {
  if (MiniGame == ::MiniGame::Spinner) Run(SpinnerHooks.showVidDoubleReward);
  if (MiniGame == ::MiniGame::Card) Run(CardsHooks.showVidDoubleReward);
}

void MiniGamesManager::ShowSpinnerLeaderBoard() { PlayGames::Instance()->ShowSpinnerLeaderBoard(); }
void MiniGamesManager::ShowCardLeaderBoard() { PlayGames::Instance()->ShowCardLeaderBoard(); }
// Records the analytics event only; no panel is opened here.
void MiniGamesManager::ShowDailyReward() {
  Services::analytics()->Design("MiniGamesOpened:DailyReward");
}
