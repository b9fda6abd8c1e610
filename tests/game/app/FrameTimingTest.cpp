#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunProgram.h"

namespace {

// A headless run reports each frame's CPU time and heap allocations as median, 99th
// percentile and worst, with the frame of the worst.
TEST(FrameTiming, TheHeadlessReportGivesCpuTimeAndAllocationsPerFrame) {
  auto [code, out] = test::Tavrolo("--headless --scene " + std::string(TAVROLO_CONTENT_DIR) +
                                   "/scenes/sandbox.json --frames 40");
  ASSERT_EQ(code, 0) << out;
  // The report is the JSON object on standard output; console lines may come before it.
  size_t from = std::min(out.find("{\n"), out.size()), to = out.rfind("\n}");
  auto report = nlohmann::json::parse(
      out.substr(from, to == std::string::npos || to < from ? 0 : to + 2 - from), nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << out;
  ASSERT_TRUE(report.contains("frameTiming")) << out;
  for (const char* what : {"cpuMs", "allocations"}) {
    const auto& t = report["frameTiming"][what];
    ASSERT_TRUE(t.is_object()) << what;
    double median = t["median"], p99 = t["p99"], worst = t["worst"];
    EXPECT_GE(median, 0) << what;
    EXPECT_LE(median, p99) << what;
    EXPECT_LE(p99, worst) << what;
    EXPECT_GE(t["worstFrame"].get<int>(), 0);
    EXPECT_LT(t["worstFrame"].get<int>(), 40);
  }
  // The first frame starts every component: it allocates, and the counter sees it.
  EXPECT_GT(report["frameTiming"]["allocations"]["worst"].get<double>(), 0);
}

}  // namespace
