#pragma once
// A reward that may be claimed once per period: the hourly coins ("HRT", 60 minutes), the free
// spin ("SpinnerClaim", 180) and the free card ("CardClaim", 240). The moment of the last claim
// is kept in the preference store under the timer's own key as round-trip text with the local
// offset ("2026-05-01T10:00:00.0000000+02:00"); the period is measured between UTC instants
// read from the device clock (Services::clock()), so a daylight-saving change shifts nothing.
//
// Rules:
// - No stored claim: the period has passed (the first claim is always possible).
// - A stored text that does not read counts as no claim, with one console line per reading.
// - A stored claim later than now (the clock was set back) counts as a claim made now: it is
//   stored again as now, so the wait is one full period and never longer, and nothing is paid.
// - A claim is only reported when its moment was stored; a store that refuses the write pays
//   nothing.
// Durations are plat::ClockTicks (100 ns); remaining times are negative once the period is over.
#include <optional>
#include <string>

#include "platform/clock/DeviceClock.h"

class TimedReward {
 public:
  using TimeSpan = plat::ClockTicks;

  static constexpr int HourlyMinutes = 60;
  static constexpr const char* HourlyKey = "HRT";
  static constexpr const char* SpinnerKey = "SpinnerClaim";
  static constexpr const char* CardKey = "CardClaim";
  // The game's three timers.
  static TimedReward Hourly();
  static TimedReward Spinner();
  static TimedReward Card();

  TimedReward(int claimAfterMinutes, std::string playerPrefKey);

  bool IsTimePassed(TimeSpan& remainingTime);
  // Stores the claim and returns true when the period has passed; false otherwise.
  // `remainingTime` is set in both cases (the full period after a claim).
  bool ClaimRewardIfReady(TimeSpan& remainingTime);
  // Stores now as the last claim; false when the store refused it.
  bool SaveClaimReward();

  int ClaimAfterMinutes() const { return _claimAfterMinutes; }
  const std::string& PlayerPrefKey() const { return _playerPrefKey; }
  TimeSpan Period() const;
  // The stored claim as an instant; none when absent or unreadable.
  std::optional<plat::Instant> LastClaim() const;

 private:
  int _claimAfterMinutes;
  std::string _playerPrefKey;
};

// "mm:ss" of a remaining time: whole minutes (a full hour reads 60:00) and seconds, both
// truncated; zero or less reads 00:00.
std::string FormatMinutesSeconds(TimedReward::TimeSpan remaining);
