#pragma once

#include <cstdio>
#include <filesystem>

#include "platform/analytics/Analytics.h"

namespace plat {

// Analytics on this computer: one JSON object a line, appended to analytics.jsonl in the data
// folder, each with the time it was sent. Events sent before Initialize are dropped, as the SDKs
// do. Main thread only.
class DesktopAnalytics : public Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit DesktopAnalytics(const std::filesystem::path& dataFolder);
  ~DesktopAnalytics() override;
  DesktopAnalytics(const DesktopAnalytics&) = delete;
  DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

  void Initialize() override;

 protected:
  void Record(const AnalyticsEvent& event) override;

 private:
  std::filesystem::path file_;
  std::FILE* out_ = nullptr;
  bool initialized_ = false;
  bool warnedEarly_ = false;
};

}  // namespace plat
