#pragma once

#include <chrono>

#include "../engine/io/IoTestSupport.h"
#include "platform/core/MainThreadQueue.h"

namespace plat::testing {

using eng::testing::LogCapture;
using eng::testing::TempFolder;

// Drains `queue` as the frame loop would until `done` holds; false if it never does within a
// generous bound (a hang guard, not a timing claim).
template <typename Predicate>
bool DrainUntil(MainThreadQueue& queue, Predicate done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    queue.WaitForDue(std::chrono::milliseconds(50));
    queue.Drain();
  }
  return true;
}

}  // namespace plat::testing
