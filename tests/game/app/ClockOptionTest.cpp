/*
 * Starts the program headless with a clock option and checks the clock it reports after the run,
 * or the refusal when the time given cannot be read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/clock/DeviceClock.h"
#include "support/RunProgram.h"

namespace {

// Skips any console lines before the first brace. Parsing with exceptions off gives a discarded
// value on bad text, which the caller asserts against.
nlohmann::json ReportOf(const std::string& out) {
  auto at = out.find('{');
  return nlohmann::json::parse(out.substr(at == std::string::npos ? 0 : at), nullptr, false);
}

TEST(ClockOption, AHeadlessRunStartsTheClockWhereToldAndMovesItWithTheFrames) {
  auto r = test::Tavrolo("--headless --scene 0 --frames 60 --clock 2026-05-01T12:00:00+02:00");
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json report = ReportOf(r.out);
  ASSERT_FALSE(report.is_discarded()) << r.out;
  // 60 frames of the headless 1/60 s, give or take the frame time's float rounding.
  std::string clock = report["clock"];
  auto end = plat::ParseRoundTrip(clock);
  auto start = plat::ParseRoundTrip("2026-05-01T12:00:00+02:00");
  ASSERT_TRUE(end && start) << clock;
  EXPECT_EQ(end->offset, std::chrono::hours(2));
  // Sixty frames at 1/60 s make one second, so the clock should end at 12:00:01 within a
  // millisecond.
  EXPECT_LT(std::chrono::abs(end->instant - start->instant - std::chrono::seconds(1)),
            std::chrono::milliseconds(1))
      << clock;
}

TEST(ClockOption, ATimeThatDoesNotReadIsRefusedWithAnExample) {
  // A plain word, a date without a time, and an hour past 23.
  for (const char* bad : {"tomorrow", "2026-05-01", "2026-05-01T25:00:00Z"}) {
    SCOPED_TRACE(bad);
    auto r = test::Tavrolo(std::string("--headless --frames 1 --clock ") + bad);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("--clock needs a date and time such as 2026-05-01T10:00:00+00:00"),
              std::string::npos)
        << r.out;
  }
}

}  // namespace
