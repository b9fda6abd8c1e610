#pragma once
// The daily-reward calendar: coins for returning on consecutive days. DailyRewards keeps the
// rules and lives for the whole run; DailyRewardsInterface is the panel of day cells, and
// DailyRewardUI is one cell.
//
// Rules:
// - The calendar's "now" (`timer`) is the device clock at its first check, then runs with game
//   time, one second per second (at most one second per frame); it stands still while the game
//   is paused or closed, and every run starts again from the device clock.
// - Claimed less than 24 h ago: nothing to claim; 24 to 47 h: the next day (day 1 again after
//   the last one); 48 h or more: the calendar restarts at day 1.
// - The stored claim is "LastRewardTime" (round-trip text with the local offset) and
//   "LastReward" (the day). A claim stores both in the same transaction as the profile holding
//   its coins, so a crash can neither pay twice nor lose the coins.
// - A stored claim later than now (the clock was set back) counts as a claim made now: stored
//   again as now, so the next day comes 24 h later and nothing is paid meanwhile. Hours are
//   measured between UTC instants, so daylight saving shifts nothing.
// - A stored time that does not read counts as never claimed, with a console line.
// - Days outside 1..days are refused with a console line; an empty day list offers nothing,
//   and a list shortened below the last day claimed starts over at day 1.
// - Report facts: "dailyRewardClaims" ({"day", "coins", "balance"}) per claim; the live fact
//   "dailyReward" ({"available", "last", "days"}).
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIImage.h"
#include "game/core/GenericSingletonClass.h"
#include "game/core/TemplateRef.h"
#include "platform/clock/DeviceClock.h"

class DailyRewards : public GenericSingletonClass<DailyRewards> {
 public:
  static constexpr const char* LastRewardTimeKey = "LastRewardTime";
  static constexpr const char* LastRewardKey = "LastReward";
  static constexpr auto Period = std::chrono::hours(24);

  std::vector<int> rewards;  // coins of day 1, day 2, ... (set in the scene)
  plat::Instant timer{};
  plat::Instant lastRewardTime{};
  int availableReward = 0;       // the day claimable now, 1-based; 0: none
  int lastReward = 0;            // the last day claimed; 0: none (or restarted)
  eng::Event<int> onClaimPrize;  // before the coins are paid
  eng::Event<int> onPrizeAlreadyClaimed;
  float t = 0;  // game seconds toward the next second of timer
  bool isInitialized = false;

  // The live calendar (found or made on demand).
  static DailyRewards* instance() { return Instance(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void CheckRewards();
  void ClaimPrize(int day);
  void Reset();
  // Days in the calendar.
  int Days() const { return int(rewards.size()); }

  static void Register();

 private:
  void Initialize();
  eng::Report::LiveId _fact = 0;
};

class DailyRewardUI : public eng::Component {
 public:
  eng::Handle<eng::Label> txtDay;
  eng::Handle<eng::Label> txtReward;
  eng::Handle<eng::UIImage> imgBackground;
  int day = 1;
  int reward = 0;
  bool isClaimed = false;
  bool isAvailable = false;
  eng::Color availableColor{1.f, 0.8f, 0.2f, 1.f};
  eng::Color claimedColor{0.45f, 0.45f, 0.5f, 1.f};
  eng::Color normalColor{0.25f, 0.3f, 0.5f, 1.f};  // neither available nor claimed
  // A cell drawn as a face of the interface's theme (its background has a role) shows its
  // state by role instead of by colour: the day to claim stands out, the days claimed grey.
  eng::UiRole availableRole = eng::UiRole::Primary;
  eng::UiRole claimedRole = eng::UiRole::Disabled;
  eng::UiRole normalRole = eng::UiRole::Inset;

  void Refresh();
};

class DailyRewardsInterface : public eng::Component {
 public:
  TemplateRef dailyRewardTemplate;
  eng::Handle<eng::Object> panelReward;
  eng::Handle<eng::Label> txtReward;
  eng::Handle<eng::Object> btnClaim;
  eng::Handle<eng::Label> txtTimeDue;
  eng::Handle<eng::Object> dailyRewardsGroup;
  float cellSpacing = 130;  // canvas units between cell centres, laid out in one row

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnClaimClick();
  void OnCloseRewardsClick();
  void OnResetClick();
  void OnAdvanceDayClick();
  void OnAdvanceHourClick();
  void UpdateUI();

  // The cells made by the last UpdateUI.
  const std::vector<eng::Handle<DailyRewardUI>>& Cells() const { return _cells; }

 private:
  void OnClaimPrize(int day);
  eng::Connection _claimed;
  eng::Connection _alreadyClaimed;
  std::vector<eng::Handle<DailyRewardUI>> _cells;
};

// "Return in hh:mm:ss to claim your reward" for a wait; whole hours, so a full day reads 24:00:00.
std::string ReturnInText(plat::ClockTicks remaining);
