/*
 * Shows the hourly coin reward as either an invitation to claim or a running countdown, and pays
 * it when the claim is pressed. _isVisible is the switch between the two: ShowHourlyTime sets it
 * from the TimedReward, Update counts down only while it is set, and ShowClaimNow clears it.
 * ClaimHourlyReward asks the TimedReward again before paying, so the label alone never decides
 * that coins are due.
 */
#include "game/minigames/HourlyReward.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "game/core/CloudVariables.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/PlayGames.h"
#include "game/core/RemoteVariables.h"
#include "game/core/Services.h"
#include "game/ui/AlertManager.h"
#include "game/ui/Terms.h"
#include "platform/analytics/Analytics.h"

namespace {

// The search resumes after the inserted text, so a replacement that contains the token is not
// expanded again. The token must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

int Coins() { return RemoteVariables::Instance()->HourlyRewardCoins(); }

}  // namespace

void HourlyReward::Register() {
  eng::Registry::Get()
      .Type<HourlyReward>("HourlyReward")
      .field("hourlyRewardText", &HourlyReward::hourlyRewardText)
      .op("ShowHourlyTime", &HourlyReward::ShowHourlyTime)
      .op("ClaimHourlyReward", &HourlyReward::ClaimHourlyReward)
      .op("CloseHourlyTime", &HourlyReward::CloseHourlyTime);
}

void HourlyReward::Awake() {
  _labelFact = eng::Report::AddLive("hourlyRewardLabel", [this] { return LabelText(); });
}

void HourlyReward::OnDestroy() {
  // The live fact's function captures this, so it has to be ended before the component goes.
  eng::Report::EndLive(_labelFact);
  _labelFact = 0;
}

void HourlyReward::OnEnable() { ShowHourlyTime(); }
void HourlyReward::OnDisable() { CloseHourlyTime(); }

// Without a label, the text last passed to SetText stands in, so the report works in a scene that
// has none.
std::string HourlyReward::LabelText() const {
  if (const eng::Label* label = hourlyRewardText.get()) return label->text;
  return _text;
}

void HourlyReward::SetText(const std::string& text) {
  _text = text;
  if (eng::Label* label = hourlyRewardText.get()) label->SetText(text);
}

void HourlyReward::ShowClaimNow() {
  SetText(ReplaceAll(Term(ClaimNowTerm), "_QUANTITY_", std::to_string(Coins())));
  _isVisible = false;
}

void HourlyReward::ShowCountdown() {
  std::string text = ReplaceAll(Term(CountdownTerm), "_QUANTITY_", std::to_string(Coins()));
  SetText(ReplaceAll(text, "_TIME_", FormatMinutesSeconds(_remainingTime)));
}

// IsTimePassed also refreshes _remainingTime, which ShowCountdown then formats; calling
// ShowCountdown first would print the old wait.
void HourlyReward::ShowHourlyTime() {
  if (_timedReward.IsTimePassed(_remainingTime)) {
    ShowClaimNow();
    return;
  }
  _isVisible = true;
  ShowCountdown();
}

void HourlyReward::CloseHourlyTime() { _isVisible = false; }

void HourlyReward::Update() {
  if (!_isVisible) return;
  _remainingTime -= std::chrono::duration_cast<TimedReward::TimeSpan>(
      std::chrono::duration<double>(eng::Time().deltaTime));
  // With 0.010 s left and a 0.016 s frame the result is negative, so the test is <= 0.
  // ShowClaimNow clears _isVisible, which ends the counting from the next frame on.
  if (_remainingTime <= TimedReward::TimeSpan::zero()) {
    ShowClaimNow();
    return;
  }
  ShowCountdown();
}

void HourlyReward::ClaimHourlyReward() {
  // A cleared flag means only that no countdown runs: CloseHourlyTime clears it too, with the hour
  // possibly unfinished. The TimedReward therefore decides on the next line.
  if (_isVisible) return;
  if (!_timedReward.ClaimRewardIfReady(_remainingTime)) {
    // Not due after all (the clock was set back, or the claim could not be stored): show the
    // wait instead of an invitation that pays nothing.
    ShowHourlyTime();
    return;
  }
  // Called for the new wait it writes into _remainingTime; the result is not needed right after a
  // claim.
  _timedReward.IsTimePassed(_remainingTime);
  _isVisible = true;
  ShowCountdown();
  // Read once, so the credit, analytics, report and message all name the same amount.
  const int coins = Coins();
  CloudVariables& profile = *CloudVariables::Instance();
  profile.Coins(profile.Coins() + coins);
  Services::analytics()->Design("MiniGamesOpened:HourlyRewardClaimed");
  Services::analytics()->Resource(plat::ResourceFlow::Source, ToString(GameCurrencyType::Coin),
                                  float(coins), ToString(ResourceType::MiniGames), "HourlyReward");
  PlayGames::Instance()->SaveGameStatus();
  eng::Report::Append("hourlyRewardClaims", {{"coins", coins}, {"balance", profile.Coins()}});
  eng::Console::Log("Hourly reward claimed: " + std::to_string(coins) + " coins.");
  const std::string description =
      TermFormat("Awesome!\nYou Got {0} Coins...", {std::to_string(coins)});
  AlertManager* alert = AlertManager::Instance;
  // The coins are credited and saved by now, so a missing alert window costs only the message.
  if (!alert) {
    eng::Console::Log("message alert (no alert window in this scene): " + description);
    return;
  }
  alert->msgAlert.description = description;
  alert->msgAlert.descSize = DescriptionSize;
  alert->msgAlert.headingSize = HeadingSize;
  alert->ShowMsgAlert();
}
