/*
 * Decides whether a period has passed since a claim time kept in the preferences, and stores new
 * claims. ClaimRewardIfReady asks IsTimePassed, which reads the time through LastClaim, and then
 * writes with SaveClaimReward; it returns true only after that write succeeded.
 */
#include "game/minigames/TimedReward.h"

#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/Services.h"

TimedReward TimedReward::Hourly() { return {HourlyMinutes, HourlyKey}; }
TimedReward TimedReward::Spinner() {
  return {GlobalGameManager::ClaimSpinnerAfterMinutes, SpinnerKey};
}
TimedReward TimedReward::Card() { return {GlobalGameManager::ClaimCardAfterMinutes, CardKey}; }

TimedReward::TimedReward(int claimAfterMinutes, std::string playerPrefKey)
    : _claimAfterMinutes(claimAfterMinutes), _playerPrefKey(std::move(playerPrefKey)) {}

TimedReward::TimeSpan TimedReward::Period() const {
  return std::chrono::minutes(_claimAfterMinutes);
}

std::optional<plat::Instant> TimedReward::LastClaim() const {
  if (!eng::Prefs::HasKey(_playerPrefKey)) return std::nullopt;
  std::string text = eng::Prefs::GetString(_playerPrefKey);
  auto parsed = plat::ParseRoundTrip(text);
  if (!parsed) {
    eng::Console::Warn("The claim time under \"" + _playerPrefKey + "\" does not read (\"" + text +
                       "\"); it counts as never claimed.");
    return std::nullopt;
  }
  return parsed->instant;
}

bool TimedReward::IsTimePassed(TimeSpan& remainingTime) {
  const plat::Instant now = Services::clock()->UtcNow();
  // Without a stored claim the elapsed time is huge, so the first claim is due at once.
  plat::Instant last = LastClaim().value_or(plat::EarliestInstant());
  if (last > now) {
    // The clock went back past the claim: count it as claimed now rather than make the player
    // wait for a moment that may be days ahead.
    eng::Console::Log("The claim under \"" + _playerPrefKey +
                      "\" lies ahead of the clock; it counts as claimed now.");
    SaveClaimReward();
    // Elapsed time becomes zero, so this call answers with the full period remaining, even if the
    // write above was refused.
    last = now;
  }
  const TimeSpan elapsed = now - last;
  // With a 60 minute period, a claim 50 minutes old leaves 10 minutes and gives false; at exactly
  // 60 minutes nothing remains and the answer is true.
  remainingTime = Period() - elapsed;
  return elapsed >= Period();
}

bool TimedReward::ClaimRewardIfReady(TimeSpan& remainingTime) {
  if (!IsTimePassed(remainingTime)) return false;
  if (!SaveClaimReward()) {
    eng::Console::Warn("The claim under \"" + _playerPrefKey +
                       "\" could not be stored; nothing is paid.");
    return false;
  }
  remainingTime = Period();
  return true;
}

bool TimedReward::SaveClaimReward() {
  return eng::Prefs::SetString(_playerPrefKey, Services::clock()->LocalNowText());
}

// Minutes are not folded into hours: 3661 seconds read 61:01.
std::string FormatMinutesSeconds(TimedReward::TimeSpan remaining) {
  long long total = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
  if (total < 0) total = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", total / 60, total % 60);
  return text;
}
