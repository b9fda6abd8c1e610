#pragma once
// The hourly coins of the mini-games hub: a label that either invites the claim or counts down
// to it, and the claim button's handler. The claim moment is kept by a TimedReward of 60
// minutes under "HRT"; the amount is RemoteVariables' HourlyRewardCoins.
//
// Rules:
// - Each HourlyReward counts its own remaining time (two on screen never share one).
// - Becoming active re-reads the stored claim, so time passes while it is hidden or the game is
//   closed; becoming inactive stops the countdown display.
// - While counting down, the remaining time drops by each frame's game time; the label shows
//   "_TIME_" as mm:ss (a full hour reads 60:00).
// - A claim is stored before the coins are credited, then the profile is saved; a second press
//   while the countdown runs does nothing.
// - Report facts: "hourlyRewardClaims" (coins, balance) per claim; the live fact
//   "hourlyRewardLabel" is the label's text.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Report.h"
#include "engine/ui/Label.h"
#include "game/minigames/TimedReward.h"

class HourlyReward : public eng::Component {
 public:
  static constexpr const char* ClaimNowTerm = "MINI Games/Claim some coins now";
  static constexpr const char* CountdownTerm = "MINI Games/Claim some coins after some minutes";
  static constexpr int DescriptionSize = 132;
  static constexpr int HeadingSize = 128;

  eng::Handle<eng::Label> hourlyRewardText;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  void ShowHourlyTime();
  void ClaimHourlyReward();
  void CloseHourlyTime();

  bool IsVisible() const { return _isVisible; }
  TimedReward::TimeSpan RemainingTime() const { return _remainingTime; }
  // The label's text now (the claim-now or countdown text).
  std::string LabelText() const;

  static void Register();

 private:
  void ShowClaimNow();
  void ShowCountdown();
  void SetText(const std::string& text);

  bool _isVisible = false;
  TimedReward::TimeSpan _remainingTime{};
  TimedReward _timedReward = TimedReward::Hourly();
  std::string _text;
  eng::Report::LiveId _labelFact = 0;
};
