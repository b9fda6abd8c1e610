#pragma once
// The mini-games hub's controller: the stock of spins and card plays, its two rewarded videos
// (one grants a spin or a card, or a reward its caller names; the other pays 100 coins), the
// interstitial shown 2.3 s after the hub opens, the buttons that open each game, the routing of
// the shared free-reward alert to the game that is open, and the weighted choice both games
// draw their prizes with.
//
// Rules:
// - A spin or card taken, and every grant, is saved at once (PlayGames::SaveGameStatus).
// - Each showing of a video grants at most once, 1.0 s after the SDK reports the reward; a
//   grant still waiting when the hub goes is paid as it goes, so leaving never loses it.
// - 0.7 s after a video closes it is replaced by a new one that starts loading; asking for a
//   video that is not loaded replaces it at once and shows "Ohh!" (nothing is granted).
// - The interstitial 2.3 s after the hub opens waits while a game is being played (it would
//   hide the turning wheel or the shuffle); the game shows one after its payout.
// - The games are reached through SpinnerHooks and CardsHooks, which each game's code sets when
//   it registers; an unset hook skips its step.
// - Report facts: "miniGamesGrants" ({"grant": "spin"|"card"|"coins"|"callback", "spins",
//   "cards", "coins"}) per grant; "miniGamesOpened" per game opened ("Spinner", "Card",
//   "Home"); the live fact "miniGamesStock" ({"spins", "cards"}).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Report.h"
#include "engine/ui/Label.h"
#include "game/ui/AlertAnimation.h"

namespace plat {
class RewardedAd;
}

enum class MiniGame : std::int32_t { None = 0, Card = 1, Spinner = 2 };

class MiniGamesManager : public eng::Component {
 public:
  static constexpr float RewardDelay = 1.0f;        // seconds after the earned report
  static constexpr float ReloadDelay = 0.7f;        // seconds after a video closed
  static constexpr float InterstitialDelay = 2.3f;  // seconds after the hub opens
  static constexpr int VideoCoins = 100;
  static constexpr const char* SpinsTerm = "MINI Games/Spin/Spins _QUANTITY_";
  static constexpr const char* CardsTerm = "MINI Games/Card/Cards _QUANTITY_";
  static constexpr const char* NoSpinsTerm =
      "MINI Games/Spin/No Spins Left Watch a short clip to get FREE spins";
  static constexpr const char* NoCardsTerm =
      "MINI Games/Spin/No Cards Left Watch a short clip to get FREE cards";
  static constexpr const char* DuplicateWeightsError =
      "Spinner array contains duplicate value! Avoid duplicate values.";
  static constexpr const char* WrongLengthError = "Spinner array should be 12 in length!";
  static constexpr const char* NonPositiveWeightError =
      "Spinner array should hold weights above 0!";

  // What the hub asks of a game; set by the game's own code.
  struct GameHooks {
    std::function<void()> onOpen;  // the card pick: OnEnableCardPanel
    std::function<void()> activateRemainingTime;
    std::function<void()> stopRemainingTime;    // its _isVisibleClaimRemainingTime = false
    std::function<void()> giveTimedReward;      // the free-reward alert's claim-now button
    std::function<void()> showVidDoubleReward;  // its double-reward button
    std::function<bool()> isPlaying;            // a spin or card play is under way
  };
  static inline GameHooks SpinnerHooks;
  static inline GameHooks CardsHooks;

  // Set at construction; the last one created wins.
  static inline MiniGamesManager* Instance = nullptr;
  // The game that is open; kept in memory across scene loads until changed.
  static inline ::MiniGame MiniGame = ::MiniGame::None;

  eng::Handle<eng::Label> availableSpins;
  eng::Handle<eng::Label> availableCards;
  eng::Handle<eng::Label> spinPanelInfo;
  eng::Handle<eng::Label> cardPanelInfo;
  eng::Handle<AlertAnimation> claimRewardAlertAnimation;
  eng::Handle<eng::Label> claimRewardMsgText;

  MiniGamesManager();
  ~MiniGamesManager() override;
  void Start() override;
  void OnDestroy() override;

  void ActivateSpinnerGame();
  void ActivateCardGame();
  void ActivateMiniHome();
  void ShowVidAdSpinner() { ShowVidAd(true); }
  void ShowVidAdCard() { ShowVidAd(false); }
  void ShowVidAdForCoins();
  void TimedRewardClaimNow();
  void TimedRewardDoubleReward();
  void ShowSpinnerLeaderBoard();
  void ShowCardLeaderBoard();
  void ShowDailyReward();

  // Take one from the stock if there is one; otherwise the panel says there is none.
  bool CanPlaySpin();
  bool CanPlayCard();
  void UpdateAvailableSpinsCards();
  // The index of the item drawn, each with probability weight / sum; -1 (with the console
  // error) for repeated weights, a length other than `totalItemsLength`, or a weight of 0 or
  // less.
  static int SelectRandomIndexByWeightage(const std::vector<int>& weightages, int totalItemsLength);
  // Shows the spin/card video for a reward of the caller's: only `onEarnReward` is granted.
  void ShowVidAd(std::function<void()> onEarnReward);
  void LoadInterstitialsAd();
  void ShowInterstitialsAd();

  // The spin/card video and the coins video now loading or loaded.
  plat::RewardedAd* RewardedAd() const { return _rewardedAd.ad.get(); }
  plat::RewardedAd* RewardedAdCoins() const { return _rewardedAdCoins.ad.get(); }

  static void Register();
  // Back to a fresh start of the program (the open game is none).
  static void ResetRunState();

 private:
  enum class Grant { Spin, Card, Coins, Callback };
  struct Advert {
    std::shared_ptr<plat::RewardedAd> ad;
    eng::Event<>::Id earnedId = 0;
    eng::Event<>::Id closedId = 0;
    // What the showing on screen grants when it reports the reward; cleared once it has.
    bool armed = false;
    Grant grant = Grant::Spin;
    std::function<void()> callback;
  };
  struct Pending {
    int id = 0;
    Grant grant = Grant::Spin;
    std::function<void()> callback;
  };

  void ShowVidAd(bool isSpinner);
  void CreateAndLoad(Advert& advert, const std::string& unit);
  void Release(Advert& advert);
  void Show(Advert& advert, Grant grant, std::function<void()> callback);
  void OnEarned(Advert& advert);
  void PayPending(int id);
  void Pay(const Pending& pending);
  static void NoAdAvailable();
  static void ShowNice(const std::string& description);

  // Each showing's grant is taken when it starts (the spin-or-card choice, or the caller's
  // reward), so a later request cannot change what an earlier showing grants.
  Advert _rewardedAd;
  Advert _rewardedAdCoins;
  std::vector<Pending> _pending;
  int _nextPending = 0;
  eng::Report::LiveId _stockFact = 0;
};
