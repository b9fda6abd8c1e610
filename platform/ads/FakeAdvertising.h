#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/ads/Advertising.h"

namespace plat {

// Advertising for tests: start-up completes only when the test says so (or never).
class FakeAdvertising : public Advertising {
 public:
  void Initialize(InitializedCallback done) override {
    ++initializeCount_;
    pending_.push_back(std::move(done));
  }

  int InitializeCount() const { return initializeCount_; }
  std::size_t PendingCount() const { return pending_.size(); }
  // Completes every start-up requested so far.
  void CompleteInitialize() {
    std::vector<InitializedCallback> ready = std::move(pending_);
    pending_.clear();
    for (InitializedCallback& done : ready) done();
  }

 private:
  int initializeCount_ = 0;
  std::vector<InitializedCallback> pending_;
};

}  // namespace plat
