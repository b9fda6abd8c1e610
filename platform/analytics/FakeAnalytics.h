#pragma once

#include <vector>

#include "platform/analytics/Analytics.h"

namespace plat {

// Analytics for tests: keeps every event, after the e-mail guard, in the order sent.
class FakeAnalytics : public Analytics {
 public:
  void Initialize() override { ++initializeCount_; }

  int InitializeCount() const { return initializeCount_; }
  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  // The events of one kind, e.g. EventsOf<DesignEvent>().
  template <typename T>
  std::vector<T> EventsOf() const {
    std::vector<T> found;
    for (const AnalyticsEvent& event : events_) {
      if (const T* typed = std::get_if<T>(&event)) found.push_back(*typed);
    }
    return found;
  }
  void Clear() { events_.clear(); }

 protected:
  void Record(const AnalyticsEvent& event) override { events_.push_back(event); }

 private:
  int initializeCount_ = 0;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace plat
