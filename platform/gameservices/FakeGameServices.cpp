/*
 * Records each service call as it is made and answers it with results set beforehand by the test.
 * Calls with a callback wrap it in a completion and pass it to one delivery point, which runs it
 * or queues it for first-in, first-out release. Completions capture the object itself, so it must
 * outlive the ones still held.
 */
#include "platform/gameservices/FakeGameServices.h"

#include <utility>

namespace plat {

void FakeGameServices::Deliver(std::function<void()> completion) {
  if (delivery_ == Delivery::Immediate) {
    completion();
  } else {
    pending_.push_back(std::move(completion));
  }
}

bool FakeGameServices::ReleaseNext() {
  if (pending_.empty()) return false;
  // Taken off the queue before it runs, because its callback may start another call that queues a
  // completion or may release the next one itself.
  std::function<void()> completion = std::move(pending_.front());
  pending_.pop_front();
  completion();
  return true;
}

std::size_t FakeGameServices::ReleaseAll() {
  std::size_t released = 0;
  while (ReleaseNext()) ++released;
  return released;
}

void FakeGameServices::Initialize(const GameServicesConfig& config) {
  calls_.push_back("Initialize()");
  initializations_.push_back(config);
}

void FakeGameServices::SignIn(SignInCallback done) {
  calls_.push_back("SignIn()");
  Deliver([this, done = std::move(done)] {
    // Set before the callback, so the callback already sees the player as authenticated. A failed
    // sign-in leaves an earlier authentication in place.
    if (signInSucceeds_) authenticated_ = true;
    done(signInSucceeds_);
  });
}

void FakeGameServices::OpenSavedGame(const std::string& name, OpenCallback done) {
  calls_.push_back("OpenSavedGame(" + name + ")");
  openedNames_.push_back(name);
  Deliver([this, name, done = std::move(done)] {
    // Ids start at 1 and are used up only by successful opens; 0 marks the invalid handle passed
    // on failure.
    OpenStatus status = openStatus_;
    done(status,
         status == OpenStatus::Success ? SavedGameHandle(name, nextHandle_++) : SavedGameHandle());
  });
}

void FakeGameServices::ReadSavedGame(const SavedGameHandle& game, ReadCallback done) {
  calls_.push_back("ReadSavedGame(" + game.Name() + ")");
  // The handle is judged at the call, the status and bytes at delivery; an invalid handle gives
  // BadInput whatever result is set.
  Deliver([this, valid = game.IsValid(), done = std::move(done)] {
    if (!valid) return done(ReadStatus::BadInput, {});
    done(readStatus_, readBytes_);
  });
}

void FakeGameServices::CommitSavedGame(const SavedGameHandle& game, const Bytes& bytes,
                                       const std::string& description, CommitCallback done) {
  calls_.push_back("CommitSavedGame(" + game.Name() + ")");
  if (commitSucceeds_) commits_.push_back({game.Name(), bytes, description});
  // Without a callback nothing is queued, so such a commit never counts as pending.
  if (done) Deliver([this, done = std::move(done)] { done(commitSucceeds_); });
}

void FakeGameServices::ReportScore(const std::string& leaderboardId, std::int64_t score) {
  calls_.push_back("ReportScore(" + leaderboardId + ")");
  scores_.push_back({leaderboardId, score});
}

void FakeGameServices::ShowAllLeaderboards() {
  calls_.push_back("ShowAllLeaderboards()");
  screens_.push_back({GameServicesScreen::AllLeaderboards, {}});
}

void FakeGameServices::ShowLeaderboard(const std::string& leaderboardId) {
  calls_.push_back("ShowLeaderboard(" + leaderboardId + ")");
  screens_.push_back({GameServicesScreen::Leaderboard, leaderboardId});
}

void FakeGameServices::ShowAchievements() {
  calls_.push_back("ShowAchievements()");
  screens_.push_back({GameServicesScreen::Achievements, {}});
}

}  // namespace plat
