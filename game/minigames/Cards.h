#pragma once
// The card pick of the mini-games scene: nine cards lie face up showing the nine prizes of a
// fixed table. For one card play from the stock they turn face down and are shuffled; the
// player taps one, which turns up showing a prize drawn by weight from the table (whichever
// card was tapped), and the prize is paid. A free card play comes every 240 minutes, doubled
// for a rewarded video.
//
// Rules and units (seconds are game seconds, from the play or from the tap):
// - A play: backs up and the shuffle at once, texts hidden at 0.8, taps allowed at 3.5. A tap:
//   the card turns up at once, its text shows at +1.0, the prize is paid at +2.5, then every
//   card shows its table prize again (texts at +0.6).
// - One tap per play; taps before the shuffle ends, after the first tap, or while no play
//   runs are ignored. A play asked for while one runs is ignored.
// - The weight table is checked before a play is taken from the stock; the prize is drawn then
//   and shown at the tap.
// - A play taken is never lost: leaving (or switching the cards off) before the tap gives the
//   play back; after the tap the prize is credited then, without the message.
// - Every play, tap, payout and free play is appended under the report key "cards" and
//   written to the console.
#include <chrono>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/EventList.h"
#include "engine/ui/Label.h"
#include "game/core/GlobalGameManager.h"
#include "game/minigames/TimedReward.h"

class MiniGamesManager;
class CloudVariables;
class AlertManager;

class Cards : public eng::Component {
 public:
  struct Reward {
    ::GameCurrencyType GameCurrencyType = ::GameCurrencyType::Coin;
    int Quantity = 0;
    bool operator==(const Reward&) const = default;
  };

  static constexpr int CardCount = 9;
  static constexpr float HideTextAfter = 0.8f;
  static constexpr float EnableClickAfter = 3.5f;
  static constexpr float ShowTextIndexAfter = 1.0f;
  static constexpr float GiveRewardAfter = 2.5f;
  static constexpr float ShowTextAfter = 0.6f;

  // The prize table, index-aligned with the cards and with Weightages.
  static const std::vector<Reward>& Rewards();
  static std::vector<int> InitialWeightages() { return {650, 300, 957, 950, 857, 5, 930, 10, 800}; }
  // Animator parameters: the bool on each card (true shows the back) and the shuffle trigger.
  static inline const int ShowBack = eng::Animator::StringToHash("showBack");
  static inline const int ShuffleCards = eng::Animator::StringToHash("shuffleCards");
  // "200 Coin"
  static std::string RewardText(const Reward& reward);

  // Set when the scene starts; the last one wins.
  static inline Cards* Instance = nullptr;
  Cards();
  ~Cards() override;

  eng::Handle<eng::Label> claimButtonText;
  std::vector<int> Weightages = InitialWeightages();
  std::vector<eng::Handle<eng::Animator>> cardAnimators;
  std::vector<eng::Handle<eng::Label>> textObjects;
  eng::Handle<eng::Animator> shuffleAnimator;
  eng::EventList onStartPlay;
  eng::EventList onOpenAlert;
  eng::Handle<eng::Object> playButton;

  void PlayNow();
  void CardPicked(int index);
  void ClaimCard();
  void GiveTimedReward();
  void ShowVidDoubleReward();
  void OnEnableCardPanel();
  void ActivateRemainingTime();
  void DeactivateRemainingTime() { _isVisibleClaimRemainingTime = false; }

  void SetTextOnCards();
  void ShowText();
  void HideText();
  void ShowTextIndex();
  void EnableCardClick() { _enableCardClick = false; }
  void GiveReward();

  // True while taps are refused.
  bool CardClickBlocked() const { return _enableCardClick; }
  bool IsPlaying() const { return _playing; }
  bool IsVisibleClaimRemainingTime() const { return _isVisibleClaimRemainingTime; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The free card play's grant, asked again of its timer at the moment of the grant: a second tap,
  // a late advert or a clock that moved cannot pay it twice. Static, so an advert's reward that
  // arrives as the scene goes is still credited; false when nothing was granted.
  static bool GrantFreeCards(int quantity, const char* itemId);

  // Sets the hub's hooks for this game (Register does; a test that replaced them calls it).
  static void LinkToHub();
  static void Register();

 private:
  void CountdownStep();
  bool Credit(const char* when);
  void Settle();
  void SetClaimCaption(const std::string& text);
  void SetShowBack(size_t card, bool back);
  void After(float seconds, void (Cards::*step)());

  MiniGamesManager* _miniGamesManager = nullptr;
  CloudVariables* _cloudVariables = nullptr;
  AlertManager* _alertManager = nullptr;
  bool _enableCardClick = true;  // true blocks taps, false allows them
  GameCurrencyType _currentGameCurrencyType = GameCurrencyType::Coin;
  int _currentQuantity = 0;
  int _currentSelectedTextIndex = 0;
  std::chrono::duration<double> _remainingTime{0};
  TimedReward _timedReward = TimedReward::Card();
  bool _isVisibleClaimRemainingTime = false;

  bool _playing = false;  // a play was taken and is not paid (or given back) yet
  bool _picked = false;
  bool _prizeOwed = false;
  int _drawn = -1;
};
