/*
 * Checks the daily reward calendar and its panel against a manual device clock and an in-memory
 * scene: which day can be claimed, what a claim pays and stores, and what the panel shows. A test
 * starts a calendar, calls CheckRewards to work out the available day, and then claims it. Time
 * passes in two ways: NextRun restarts the program with the device clock moved, while Run lets
 * game time go by inside one run. The stored LastReward and LastRewardTime carry the state from
 * run to run, and some tests write them before the start to set up a history.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "MiniGamesTestSupport.h"
#include "engine/core/Log.h"
#include "game/minigames/DailyRewards.h"

namespace {

using namespace std::chrono;

// Joins the rewards with commas: {10, 20} becomes [10,20], and an empty vector becomes [], which
// is a calendar without days.
std::string Calendar(const std::vector<int>& rewards) {
  std::string list;
  for (int r : rewards) list += (list.empty() ? "" : ",") + std::to_string(r);
  return R"({"name":"Calendar","components":[{"type":"DailyRewards","rewards":[)" + list + "]}]}";
}

// The "#" references tie the panel's fields to the ids of its children below. The popup starts
// inactive, so it becomes visible only when a claim opens it.
const char* kPanel = R"({"id":"panel","name":"Panel","components":[{"type":"DailyRewardsInterface",
    "dailyRewardTemplate":"minigames/daily-reward-cell","panelReward":"#popup",
    "txtReward":"#popupText","btnClaim":"#claim","txtTimeDue":"#due","dailyRewardsGroup":"#group"}],
    "children":[{"id":"group","name":"Group"},{"id":"claim","name":"Claim"},
    {"id":"due","name":"Due","components":[{"type":"Label"}]},
    {"id":"popup","name":"Popup","active":false,"children":[
      {"id":"popupText","name":"Text","components":[{"type":"Label"}]}]}]})";

class DailyRewardsTest : public minigamestest::MiniGamesTest {
 protected:
  void StartCalendar(const std::vector<int>& rewards = {10, 20, 30, 40, 50, 60, 70},
                     bool panel = false) {
    std::vector<std::string> objects = {Calendar(rewards)};
    if (panel) objects.push_back(kPanel);
    StartHome(objects);
  }
  // The program starts again with the device clock moved by `by`.
  void NextRun(std::chrono::hours by,
               const std::vector<int>& rewards = {10, 20, 30, 40, 50, 60, 70}, bool panel = false) {
    // The old run ends before the clock moves, so the new calendar meets the whole gap at once as
    // a jump since the stored claim. Stored preferences carry over.
    NewRun();
    clock.Move(by);
    StartCalendar(rewards, panel);
  }
  // Valid only after StartCalendar, as the instance is dereferenced without a check.
  DailyRewards& calendar() { return *DailyRewards::instance(); }
  // Writes a cell as its day number, then "c" if claimed and "a" if available, so "2c" is day 2
  // claimed and "3a" is day 3 ready to claim. Handles that no longer hold a cell are skipped.
  std::vector<std::string> CellStates() {
    std::vector<std::string> states;
    for (auto& h : world().Find("Panel")->GetComponent<DailyRewardsInterface>()->Cells())
      if (DailyRewardUI* c = h.get())
        states.push_back(std::to_string(c->day) + (c->isClaimed ? "c" : "") +
                         (c->isAvailable ? "a" : ""));
    return states;
  }
  DailyRewardUI* CellAt(std::size_t i) {
    auto& cells = world().Find("Panel")->GetComponent<DailyRewardsInterface>()->Cells();
    return i < cells.size() ? cells[i].get() : nullptr;
  }
  // Hidden objects too: walks down from the panel by names.
  eng::Object* At(const std::string& path) {
    eng::Object* o = world().Find("Panel");
    // The first name is skipped because the walk already stands on the panel. For
    // "Panel/Popup/Text" the slashes at 5 and 11 cut out "Popup", and then the rest of the string
    // gives "Text". A name that is not found makes `o` null, which ends the loop and is returned.
    std::size_t from = path.find('/');
    while (o && from != std::string::npos) {
      std::size_t to = path.find('/', from + 1);
      std::string name = path.substr(from + 1, to == std::string::npos ? to : to - from - 1);
      eng::Object* next = nullptr;
      for (const auto& child : o->children())
        if (child->name == name) next = child.get();
      o = next;
      from = to;
    }
    return o;
  }
  // A path that does not exist counts as inactive, and so does an object below a hidden parent.
  bool Active(const std::string& path) {
    eng::Object* o = At(path);
    return o && o->activeInHierarchy();
  }
};

TEST_F(DailyRewardsTest, DayOnePaysAtOnceStoresTheClaimWithTheCoinsAndThenWaits) {
  StartCalendar();
  calendar().CheckRewards();
  EXPECT_EQ(calendar().availableReward, 1);
  const int before = profile().Coins();
  calendar().ClaimPrize(1);
  EXPECT_EQ(profile().Coins(), before + 10);
  // Reads the saved profile and not the one in memory, so the coins must have been written along
  // with the claim.
  EXPECT_EQ(StoredInt("Coins"), before + 10);
  EXPECT_EQ(eng::Prefs::GetInt("LastReward"), 1);
  // The first 20 characters end at the decimal point, which leaves the fraction of a second and
  // the offset out of the comparison.
  EXPECT_EQ(eng::Prefs::GetString("LastRewardTime").substr(0, 20), "2026-05-01T10:00:00.");
  EXPECT_EQ(ResourceEvents("Coin", 10, "DailyReward"), 1);
  EXPECT_EQ(calendar().availableReward, 0);
  calendar().ClaimPrize(1);
  EXPECT_EQ(profile().Coins(), before + 10) << "already claimed";
  EXPECT_TRUE(ConsoleMentions("Reward already claimed. Try again tomorrow"));
  calendar().ClaimPrize(2);
  // The message names day 0 because nothing is available any more after the first claim.
  EXPECT_TRUE(ConsoleMentions("Cannot Claim this reward! Can only claim reward #0"));
}

TEST_F(DailyRewardsTest, AcrossRunsTheNextDayComesAfter24HoursAndAMissedDayRestarts) {
  struct Step {
    int hoursLater;
    int available;
    int pays;
  };
  // Day 1, 30 h later day 2, 80 h later day 1 again, then 25 h back nothing.
  const Step steps[] = {{0, 1, 10}, {30, 2, 20}, {80, 1, 10}, {-25, 0, 0}};
  // A value of -1 means the balance has not been read yet; it is taken once, after the first run
  // has started.
  int coins = -1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.hoursLater);
    // The moves add up, so the runs happen 0, 30, 110 and 85 hours after the start. The last one
    // lies 25 hours before the claim made at 110.
    NextRun(hours(s.hoursLater));
    if (coins < 0) coins = profile().Coins();
    calendar().CheckRewards();
    EXPECT_EQ(calendar().availableReward, s.available);
    // In the last step the available day is 0, and claiming it must pay nothing.
    calendar().ClaimPrize(calendar().availableReward);
    coins += s.pays;
    EXPECT_EQ(profile().Coins(), coins);
  }
  EXPECT_TRUE(ConsoleMentions("The last daily claim lies ahead of the clock"));
  // Set back, the claim counts as made now: the next day is 24 h from the set-back clock.
  NextRun(hours(23));
  calendar().CheckRewards();
  EXPECT_EQ(calendar().availableReward, 0);
  // 23 + 1 makes exactly 24 hours, which is enough. Day 2 follows because the last paid claim,
  // after the 80 hour gap, was day 1 again.
  NextRun(hours(1));
  calendar().CheckRewards();
  EXPECT_EQ(calendar().availableReward, 2);
}

TEST_F(DailyRewardsTest,
       AfterTheLastDayTheCalendarStartsOverAndAShortenedListNeverReadsPastItsEnd) {
  eng::Prefs::SetInt("LastReward", 7);
  eng::Prefs::SetString("LastRewardTime", "2026-04-30T08:00:00.0000000+00:00");  // 26 h ago
  StartCalendar();
  calendar().CheckRewards();
  EXPECT_EQ(calendar().availableReward, 1);
  EXPECT_EQ(calendar().lastReward, 0);
  NextRun(hours(0), {10, 20, 30});  // the list now has 3 days; 7 were claimed
  calendar().CheckRewards();
  EXPECT_EQ(calendar().availableReward, 1);
  NextRun(hours(0), {});
  calendar().CheckRewards();
  EXPECT_EQ(calendar().availableReward, 0);
  const int before = profile().Coins();
  // With an empty list no number is a valid day, not even 1, so each of the four is refused
  // without reading a reward.
  for (int day : {0, 1, 8, -3}) calendar().ClaimPrize(day);
  EXPECT_EQ(profile().Coins(), before);
  EXPECT_TRUE(ConsoleMentions("Cannot claim day 1: the calendar has days 1 to 0."));
}

TEST_F(DailyRewardsTest, AnUnreadableStoredTimeCountsAsNeverClaimed) {
  eng::Prefs::SetInt("LastReward", 3);
  // Day-first text is not the stored format. The LastReward of 3 is dropped along with it, so the
  // calendar starts again at day 1.
  eng::Prefs::SetString("LastRewardTime", "30/04/2026 08:00");
  StartCalendar();
  calendar().CheckRewards();
  EXPECT_EQ(calendar().availableReward, 1);
  EXPECT_EQ(calendar().lastReward, 0);
  EXPECT_TRUE(ConsoleMentions("does not read; it counts as never claimed"));
}

TEST_F(DailyRewardsTest, HoursCountBetweenInstantsSoADaylightSavingChangeShiftsNothing) {
  clock.SetOffset(hours(2));
  StartCalendar();
  calendar().CheckRewards();
  calendar().ClaimPrize(1);
  const std::string stored = eng::Prefs::GetString("LastRewardTime");
  EXPECT_EQ(stored.substr(0, 20), "2026-05-01T12:00:00.");
  // The offset is stored with the local time, which is what lets a later run recover the instant.
  EXPECT_EQ(stored.substr(stored.size() - 6), "+02:00");
  NewRun();
  clock.SetOffset(hours(1));
  // The local clock goes from 12:00 at +02:00 to 10:30 the next day at +01:00, 22.5 hours by the
  // dial but 23.5 in fact. Both are short of 24.
  clock.Move(hours(24) - minutes(30));
  StartCalendar();
  calendar().CheckRewards();
  EXPECT_EQ(calendar().availableReward, 0) << "23.5 h, although the local reading moved 22.5 h";
}

TEST_F(DailyRewardsTest, TheCalendarClockRunsWithGameTimeAndStandsStillWhilePaused) {
  StartCalendar();
  calendar().CheckRewards();
  const plat::Instant start = calendar().timer;
  Run(10);
  EXPECT_NEAR(duration<double>(calendar().timer - start).count(), 10, 1);
  world().time.timeScale = 0;
  // Five more seconds of frames run with the time scale at 0, so the difference must still be
  // about 10 and not 15.
  Run(5);
  EXPECT_NEAR(duration<double>(calendar().timer - start).count(), 10, 1);
}

TEST_F(DailyRewardsTest, ThePanelShowsTheDaysTheClaimAndThenTheCountdown) {
  StartCalendar({10, 20, 30}, true);
  host->Step(1);
  EXPECT_EQ(CellStates(), (std::vector<std::string>{"1a", "2", "3"}));
  EXPECT_TRUE(Active("Panel/Claim"));
  EXPECT_FALSE(Active("Panel/Due"));
  DailyRewardUI* first = CellAt(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->txtDay.get()->text, "Day 1");
  EXPECT_EQ(first->txtReward.get()->text, "10");
  // The cells are theme faces: the day to claim stands out, the days to come lie in the panel,
  // and the day claimed goes grey.
  EXPECT_EQ(first->imgBackground.get()->role, eng::UiRole::Primary);
  EXPECT_EQ(CellAt(1)->imgBackground.get()->role, eng::UiRole::Inset);
  world().Find("Panel")->GetComponent<DailyRewardsInterface>()->OnClaimClick();
  host->Step(2);
  EXPECT_EQ(CellStates(), (std::vector<std::string>{"1c", "2", "3"}));
  // The cell is looked up again and not read through `first`, so the check does not depend on the
  // claim keeping the old cells.
  EXPECT_EQ(CellAt(0)->imgBackground.get()->role, eng::UiRole::Disabled);
  EXPECT_TRUE(Active("Panel/Popup"));
  EXPECT_EQ(At("Panel/Popup/Text")->GetComponent<eng::Label>()->text, "You got 10 coins!");
  EXPECT_FALSE(Active("Panel/Claim"));
  EXPECT_TRUE(Active("Panel/Due"));
  std::string due = world().Find("Panel/Due")->GetComponent<eng::Label>()->text;
  EXPECT_EQ(due, "Return in 24:00:00 to claim your reward") << "a full day right after";
  // The countdown rounds up to whole seconds: a little over 1.5 seconds after the claim some
  // 23:59:58.5 remain, and 23:59:59 is shown.
  Run(1.5f);
  due = At("Panel/Due")->GetComponent<eng::Label>()->text;
  EXPECT_EQ(due, "Return in 23:59:59 to claim your reward");
  EXPECT_NE(due.find(" to claim your reward"), std::string::npos);
  world().Find("Panel")->GetComponent<DailyRewardsInterface>()->OnCloseRewardsClick();
  EXPECT_FALSE(Active("Panel/Popup"));
}

TEST_F(DailyRewardsTest, TheCountdownReachingZeroRebuildsThePanelWithTheClaim) {
  eng::Prefs::SetInt("LastReward", 2);
  // 24 h less 3 s ago.
  eng::Prefs::SetString("LastRewardTime", "2026-04-30T10:00:03.0000000+00:00");
  StartCalendar({10, 20, 30}, true);
  host->Step(1);
  EXPECT_TRUE(Active("Panel/Due"));
  // Three seconds are still missing, so day 3 is neither claimed nor available. The four seconds
  // run below cross zero without a new call from the test.
  EXPECT_EQ(CellStates(), (std::vector<std::string>{"1c", "2c", "3"}));
  Run(4);
  EXPECT_TRUE(Active("Panel/Claim"));
  EXPECT_EQ(CellStates(), (std::vector<std::string>{"1c", "2c", "3a"}));
}

TEST_F(DailyRewardsTest, TheTestButtonsMoveTheCalendarClockAndRestartIt) {
  StartCalendar({10, 20, 30}, true);
  host->Step(1);
  auto& panel = *world().Find("Panel")->GetComponent<DailyRewardsInterface>();
  panel.OnClaimClick();
  panel.OnAdvanceHourClick();
  host->Step(1);
  // One hour after the claim is too early for day 2. The day added next makes 25 hours, which is
  // enough.
  EXPECT_EQ(CellStates(), (std::vector<std::string>{"1c", "2", "3"}));
  panel.OnAdvanceDayClick();
  host->Step(1);
  EXPECT_EQ(CellStates(), (std::vector<std::string>{"1c", "2a", "3"}));
  panel.OnResetClick();
  host->Step(1);
  EXPECT_EQ(CellStates(), (std::vector<std::string>{"1a", "2", "3"}));
  // The reset removes the stored claim itself, so a later run would also begin at day 1.
  EXPECT_FALSE(eng::Prefs::HasKey("LastRewardTime"));
  EXPECT_FALSE(eng::Prefs::HasKey("LastReward"));
}

}  // namespace
