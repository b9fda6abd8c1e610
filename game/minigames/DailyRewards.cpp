/*
 * Decides which day of the reward calendar can be claimed, pays it, and draws the row of day
 * cells. CheckRewards turns the stored claim and the calendar's clock into availableReward and
 * lastReward, and the panel builds its cells from those two values. A claim goes from the button
 * to ClaimPrize, which announces it, pays and stores it, then runs CheckRewards again; the panel
 * then redraws. Code that changes the clock or the stored claim must call CheckRewards before
 * UpdateUI, or the cells show the old state.
 */
#include "game/minigames/DailyRewards.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UIRect.h"
#include "game/core/CloudVariables.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/ui/Terms.h"
#include "platform/analytics/Analytics.h"

namespace {

using namespace std::chrono;

plat::Instant Now() { return Services::clock()->UtcNow(); }

}  // namespace

void DailyRewards::Register() {
  auto& r = eng::Registry::Get();
  r.Type<DailyRewards>("DailyRewards")
      .field("rewards", &DailyRewards::rewards)
      .op("CheckRewards", &DailyRewards::CheckRewards)
      .op("ClaimPrize", &DailyRewards::ClaimPrize)
      .op("Reset", &DailyRewards::Reset);
  r.Type<DailyRewardUI>("DailyRewardUI")
      .field("txtDay", &DailyRewardUI::txtDay)
      .field("txtReward", &DailyRewardUI::txtReward)
      .field("imgBackground", &DailyRewardUI::imgBackground)
      .field("day", &DailyRewardUI::day)
      .field("reward", &DailyRewardUI::reward)
      .field("isClaimed", &DailyRewardUI::isClaimed)
      .field("isAvailable", &DailyRewardUI::isAvailable)
      .field("availableColor", &DailyRewardUI::availableColor)
      .field("claimedColor", &DailyRewardUI::claimedColor)
      .field("normalColor", &DailyRewardUI::normalColor)
      .field("availableRole", &DailyRewardUI::availableRole)
      .field("claimedRole", &DailyRewardUI::claimedRole)
      .field("normalRole", &DailyRewardUI::normalRole)
      .op("Refresh", &DailyRewardUI::Refresh);
  r.Type<DailyRewardsInterface>("DailyRewardsInterface")
      .field("dailyRewardTemplate", &DailyRewardsInterface::dailyRewardTemplate)
      .field("panelReward", &DailyRewardsInterface::panelReward)
      .field("txtReward", &DailyRewardsInterface::txtReward)
      .field("btnClaim", &DailyRewardsInterface::btnClaim)
      .field("txtTimeDue", &DailyRewardsInterface::txtTimeDue)
      .field("dailyRewardsGroup", &DailyRewardsInterface::dailyRewardsGroup)
      .field("cellSpacing", &DailyRewardsInterface::cellSpacing)
      .op("OnClaimClick", &DailyRewardsInterface::OnClaimClick)
      .op("OnCloseRewardsClick", &DailyRewardsInterface::OnCloseRewardsClick)
      .op("OnResetClick", &DailyRewardsInterface::OnResetClick)
      .op("OnAdvanceDayClick", &DailyRewardsInterface::OnAdvanceDayClick)
      .op("OnAdvanceHourClick", &DailyRewardsInterface::OnAdvanceHourClick)
      .op("UpdateUI", &DailyRewardsInterface::UpdateUI);
}

// ---------------------------------------------------------------------------------------------
// DailyRewards

void DailyRewards::Awake() {
  GenericSingletonClass::Awake();
  // An instance that is not the registered one publishes no live fact, so a duplicate cannot
  // report its own state as the calendar's.
  if (!IsRegisteredInstance()) return;
  _fact = eng::Report::AddLive("dailyReward", [this] {
    return nlohmann::json{{"available", availableReward}, {"last", lastReward}, {"days", Days()}};
  });
}

// The live fact's lambda captures this, so it has to end before the object goes.
void DailyRewards::OnDestroy() {
  eng::Report::EndLive(_fact);
  _fact = 0;
}

void DailyRewards::Update() {
  // With t at 0.99, a frame of 0.03 s gives 1.02: timer gains one second and 0.02 is carried over.
  t += eng::Time().deltaTime;
  if (t >= 1.f) {
    timer += seconds(1);
    // The fraction past the second is kept (one second a frame at most), so the calendar's
    // clock keeps pace with game time instead of losing a frame every second.
    t -= 1.f;
    // After a frame of 2.5 s, 1.5 would remain; it is dropped, so a long stall does not make the
    // clock catch up over the next frames.
    if (t >= 1.f) t = 0.f;
  }
}

// Runs at the first CheckRewards and replaces whatever Update had added to timer before then.
void DailyRewards::Initialize() {
  timer = Now();
  isInitialized = true;
}

// Recomputes the state from the stored values each time, so it can be called repeatedly. A restart
// at day 1 changes only the members; the stored claim stays as it was until the next claim
// overwrites it.
void DailyRewards::CheckRewards() {
  if (!isInitialized) Initialize();
  const std::string stored = eng::Prefs::GetString(LastRewardTimeKey, "");
  lastReward = eng::Prefs::GetInt(LastRewardKey, 0);
  if (rewards.empty()) {
    availableReward = 0;
    eng::Console::Log("The daily rewards have no days; nothing can be claimed.");
    return;
  }
  // No claim stored: a first run, or the keys were deleted by Reset.
  if (stored.empty()) {
    availableReward = 1;
    lastReward = 0;
    return;
  }
  auto parsed = plat::ParseRoundTrip(stored);
  if (!parsed) {
    eng::Console::Warn("The last daily claim time (\"" + stored +
                       "\") does not read; it counts as never claimed.");
    availableReward = 1;
    lastReward = 0;
    return;
  }
  lastRewardTime = parsed->instant;
  // Must come before the hours are measured. With a claim at 15:00 and the clock at 12:00, the
  // claim becomes 12:00 and the wait starts from zero.
  if (lastRewardTime > timer) {
    // The clock went back past the claim: it counts as made now, so the wait is one day.
    eng::Console::Log("The last daily claim lies ahead of the clock; it counts as claimed now.");
    lastRewardTime = timer;
    const std::string now = plat::FormatRoundTrip(timer, Services::clock()->LocalOffset(timer));
    eng::Prefs::SetString(LastRewardTimeKey, now);
  }
  const double hours = duration<double, std::ratio<3600>>(timer - lastRewardTime).count();
  eng::Console::Log("Last claim was " + std::to_string(static_cast<long long>(hours)) +
                    " hours ago.");
  // Truncation makes the day bands: 23.9 h gives 0, 24 h and 47.9 h give 1, 48 h gives 2.
  const long long days = static_cast<long long>(std::abs(hours) / 24.0);
  // lastReward keeps its stored value here, so the cells up to that day still show as claimed
  // during the wait.
  if (days == 0) {
    availableReward = 0;
    return;
  }
  if (days == 1) {
    // After the last day (or past the end of a list that has since been shortened) the
    // calendar starts over.
    if (lastReward >= Days()) {
      availableReward = 1;
      lastReward = 0;
      return;
    }
    // With day 2 claimed last, day 3 is offered.
    availableReward = lastReward + 1;
    eng::Console::Log("Player can claim prize " + std::to_string(availableReward));
    return;
  }
  // Two or more whole days have passed, so the run of consecutive days is broken.
  availableReward = 1;
  lastReward = 0;
  eng::Console::Log("Prize reset ");
}

// Pays only when day equals availableReward. The CheckRewards at the end reads the claim just
// stored, finds zero days passed and sets availableReward to 0, which is what stops a second
// payment.
void DailyRewards::ClaimPrize(int day) {
  // Also catches day 0, which the claim button passes when nothing is available. Without this
  // check, 0 would match an availableReward of 0 and index the list at -1.
  if (day < 1 || day > Days()) {
    eng::Console::Log("Cannot claim day " + std::to_string(day) + ": the calendar has days 1 to " +
                      std::to_string(Days()) + ".");
    CheckRewards();
    return;
  }
  if (day == availableReward) {
    onClaimPrize.Invoke(day);
    const int prize = rewards[std::size_t(day - 1)];
    CloudVariables& profile = *CloudVariables::Instance();
    profile.Coins(profile.Coins() + prize);
    // The claim and the coins go to the store in one transaction.
    const std::string when = plat::FormatRoundTrip(timer, Services::clock()->LocalOffset(timer));
    const eng::PrefStore::Write claim[] = {{LastRewardKey, availableReward},
                                           {LastRewardTimeKey, std::string_view(when)}};
    PlayGames::Instance()->SaveGameStatusWith(claim);
    if (!PlayGames::LastLocalSaveStored())
      eng::Console::Warn("The daily claim could not be stored; it will be offered again.");
    Services::analytics()->Resource(plat::ResourceFlow::Source, ToString(GameCurrencyType::Coin),
                                    float(prize), ToString(ResourceType::MiniGames), "DailyReward");
    eng::Report::Append("dailyRewardClaims",
                        {{"day", day}, {"coins", prize}, {"balance", profile.Coins()}});
  } else if (lastReward < day) {
    // The day lies beyond the last one claimed but is not the one on offer, such as day 5 while
    // day 3 is available.
    eng::Console::Log("Cannot Claim this reward! Can only claim reward #" +
                      std::to_string(availableReward));
  } else {
    onPrizeAlreadyClaimed.Invoke(day);
    eng::Console::Log("Reward already claimed. Try again tomorrow");
  }
  CheckRewards();
}

// Deletes only the stored keys; the members keep their old values until CheckRewards runs.
void DailyRewards::Reset() {
  eng::Prefs::DeleteKey(LastRewardTimeKey);
  eng::Prefs::DeleteKey(LastRewardKey);
}

// ---------------------------------------------------------------------------------------------
// DailyRewardUI

void DailyRewardUI::Refresh() {
  if (eng::Label* l = txtDay.get()) l->SetText(TermFormat("Day {0}", {std::to_string(day)}));
  if (eng::Label* l = txtReward.get()) l->SetText(std::to_string(reward));
  eng::UIImage* background = imgBackground.get();
  if (!background) return;
  // A themed background takes its state from the role and leaves the colour alone; only one
  // without a role is coloured below.
  if (background->role != eng::UiRole::None) {
    background->role = isClaimed ? claimedRole : isAvailable ? availableRole : normalRole;
    return;
  }
  // The later assignment wins, so claimed outranks available, the same precedence as in the role
  // choice above.
  background->color = normalColor;
  if (isAvailable) background->color = availableColor;
  if (isClaimed) background->color = claimedColor;
}

// ---------------------------------------------------------------------------------------------
// DailyRewardsInterface

std::string ReturnInText(plat::ClockTicks remaining) {
  // Fractions of a second are cut off and a negative wait counts as zero. 3725 s reads 01:02:05;
  // hours are not wrapped at 24.
  long long total = duration_cast<seconds>(remaining).count();
  if (total < 0) total = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60,
                total % 60);
  return TermFormat("Return in {0} to claim your reward", {text});
}

void DailyRewardsInterface::Start() {
  DailyRewards& rewards = *DailyRewards::instance();
  // The state must be current before UpdateUI draws from it at the end.
  rewards.CheckRewards();
  // The handler holds a handle instead of this, so a call after the panel is gone does nothing.
  eng::Handle<DailyRewardsInterface> self(this);
  _claimed = rewards.onClaimPrize.Connect([self](int day) {
    if (DailyRewardsInterface* me = self.get()) me->OnClaimPrize(day);
  });
  _alreadyClaimed = rewards.onPrizeAlreadyClaimed.Connect([](int) {});
  UpdateUI();
}

// The calendar outlives the panel, so the panel's handlers are removed from its events here.
void DailyRewardsInterface::OnDestroy() {
  _claimed.Disconnect();
  _alreadyClaimed.Disconnect();
}

// Rebuilds the whole row instead of updating cells, so pointers to earlier cells must not be kept
// across a call.
void DailyRewardsInterface::UpdateUI() {
  DailyRewards& rewards = *DailyRewards::instance();
  eng::Object* group = dailyRewardsGroup.get();
  if (group)
    for (const auto& child : group->children()) eng::World::Current().Destroy(child.get());
  _cells.clear();
  bool anyAvailable = false;
  const int days = rewards.Days();
  for (int i = 0; i < days; ++i) {
    eng::Object* made = dailyRewardTemplate.Instantiate(group);
    if (!made) break;
    made->localScale({1, 1, 1});
    // Centres the row on the group: with 7 days and a spacing of 130, the first cell sits at -390,
    // the fourth at 0 and the last at 390.
    if (auto* rect = made->GetComponent<eng::UIRect>())
      rect->anchoredPosition = {(float(i) - float(days - 1) / 2.f) * cellSpacing, 0.f};
    DailyRewardUI* cell = made->GetComponent<DailyRewardUI>();
    if (!cell) continue;
    cell->day = i + 1;
    cell->reward = rewards.rewards[std::size_t(i)];
    cell->isAvailable = i + 1 == rewards.availableReward;
    // After a restart lastReward is 0, so no cell shows as claimed.
    cell->isClaimed = i + 1 <= rewards.lastReward;
    cell->Refresh();
    anyAvailable = anyAvailable || cell->isAvailable;
    _cells.emplace_back(cell);
  }
  // The claim button and the waiting label take turns: one is active exactly when the other is
  // not.
  if (eng::Object* claim = btnClaim.get()) claim->SetActive(anyAvailable);
  if (eng::Label* due = txtTimeDue.get()) {
    due->object()->SetActive(!anyAvailable);
    // Left blank when there are days, because Update fills in the countdown; with no days Update
    // returns early and this message stays.
    if (!anyAvailable) due->SetText(days ? "" : N_("No daily rewards today"));
  }
}

void DailyRewardsInterface::Update() {
  eng::Label* due = txtTimeDue.get();
  // The label's visibility doubles as the waiting state: UpdateUI hides it while a day can be
  // claimed, which also stops the countdown.
  if (!due || !due->object()->activeInHierarchy()) return;
  DailyRewards& rewards = *DailyRewards::instance();
  if (rewards.Days() == 0) return;
  // A claim made 10 hours ago leaves 14 hours.
  const plat::ClockTicks remaining = (rewards.lastRewardTime - rewards.timer) +
                                     duration_cast<plat::ClockTicks>(DailyRewards::Period);
  // Once 24 hours have passed the check offers a day and the redraw hides the label, so this
  // branch does not repeat every frame.
  if (remaining <= plat::ClockTicks::zero()) {
    rewards.CheckRewards();
    UpdateUI();
    return;
  }
  due->SetText(ReturnInText(remaining));
}

void DailyRewardsInterface::OnClaimClick() {
  DailyRewards& rewards = *DailyRewards::instance();
  rewards.ClaimPrize(rewards.availableReward);
  UpdateUI();
}

// Called from inside ClaimPrize, after its range check, so day - 1 is a valid index. The coins are
// not yet in the balance at this point.
void DailyRewardsInterface::OnClaimPrize(int day) {
  DailyRewards& rewards = *DailyRewards::instance();
  if (eng::Object* panel = panelReward.get()) panel->SetActive(true);
  if (eng::Label* text = txtReward.get())
    text->SetText(
        TermFormat("You got {0} coins!", {std::to_string(rewards.rewards[std::size_t(day - 1)])}));
}

void DailyRewardsInterface::OnCloseRewardsClick() {
  if (eng::Object* panel = panelReward.get()) panel->SetActive(false);
}

void DailyRewardsInterface::OnResetClick() {
  DailyRewards& rewards = *DailyRewards::instance();
  rewards.Reset();
  // With no stored claim, CheckRewards returns before it sets lastRewardTime, so the old time has
  // to be cleared here. The timer keeps any hours added by the advance buttons.
  rewards.lastRewardTime = plat::EarliestInstant();
  rewards.CheckRewards();
  UpdateUI();
}

void DailyRewardsInterface::OnAdvanceDayClick() {
  DailyRewards& rewards = *DailyRewards::instance();
  // Moves only the calendar's clock, not the device's. One press after a claim offers the next
  // day; two without claiming reach 48 hours and restart at day 1.
  rewards.timer += hours(24);
  rewards.CheckRewards();
  UpdateUI();
}

void DailyRewardsInterface::OnAdvanceHourClick() {
  DailyRewards& rewards = *DailyRewards::instance();
  // Hours add up in timer, so 24 presses after a claim open the next day. A claim made on an
  // advanced clock can lie ahead of the device clock in the next run, where CheckRewards moves it
  // back to now.
  rewards.timer += hours(1);
  rewards.CheckRewards();
  UpdateUI();
}
