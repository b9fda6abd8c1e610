#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gameservices/GameServices.h"

namespace plat {

// Game services for tests: the test decides each outcome and reads back every call.
// Completions run either at once, inside the call, or are held until the test releases them, so
// several opens can be pending together. Outcomes are read when a completion is delivered, so a
// test may change them between releases.
class FakeGameServices : public GameServices {
 public:
  enum class Delivery { Immediate, Held };

  struct Commit {
    std::string name;
    Bytes bytes;
    std::string description;
  };
  struct Score {
    std::string leaderboardId;
    std::int64_t score;
  };
  struct Screen {
    GameServicesScreen screen;
    std::string leaderboardId;  // for a single leaderboard only
  };

  // What the test decides.
  void SetDelivery(Delivery delivery) { delivery_ = delivery; }
  void SetSupported(bool supported) { supported_ = supported; }
  // A successful sign-in also makes the player authenticated.
  void SetSignInResult(bool success) { signInSucceeds_ = success; }
  void SetAuthenticated(bool authenticated) { authenticated_ = authenticated; }
  void SetEmail(std::string email) { email_ = std::move(email); }
  void SetOpenStatus(OpenStatus status) { openStatus_ = status; }
  // A failed commit is not recorded in Commits().
  void SetCommitResult(bool success) { commitSucceeds_ = success; }
  // Empty bytes stand for an empty cloud copy; any bytes may be given, broken ones included.
  void SetReadResult(ReadStatus status, Bytes bytes) {
    readStatus_ = status;
    readBytes_ = std::move(bytes);
  }

  // Held completions.
  std::size_t PendingCount() const { return pending_.size(); }
  // Delivers the oldest held completion; false when none is held.
  bool ReleaseNext();
  // Delivers held completions, including those their callbacks start, until none is left.
  std::size_t ReleaseAll();

  // What the game did.
  // Every call in order, as "Name(argument)", for tests of call order.
  const std::vector<std::string>& Calls() const { return calls_; }
  const std::vector<GameServicesConfig>& Initializations() const { return initializations_; }
  const std::vector<std::string>& OpenedNames() const { return openedNames_; }
  const std::vector<Commit>& Commits() const { return commits_; }
  const std::vector<Score>& Scores() const { return scores_; }
  const std::vector<Screen>& Screens() const { return screens_; }

  bool IsSupported() const override { return supported_; }
  void Initialize(const GameServicesConfig& config) override;
  void SignIn(SignInCallback done) override;
  bool IsAuthenticated() const override { return authenticated_; }
  std::string Email() const override { return authenticated_ ? email_ : std::string(); }
  void OpenSavedGame(const std::string& name, OpenCallback done) override;
  void ReadSavedGame(const SavedGameHandle& game, ReadCallback done) override;
  void CommitSavedGame(const SavedGameHandle& game, const Bytes& bytes,
                       const std::string& description, CommitCallback done = {}) override;
  void ReportScore(const std::string& leaderboardId, std::int64_t score) override;
  void ShowAllLeaderboards() override;
  void ShowLeaderboard(const std::string& leaderboardId) override;
  void ShowAchievements() override;

 private:
  void Deliver(std::function<void()> completion);

  Delivery delivery_ = Delivery::Immediate;
  bool supported_ = true;
  bool signInSucceeds_ = true;
  bool authenticated_ = false;
  std::string email_ = "player@example.test";
  OpenStatus openStatus_ = OpenStatus::Success;
  ReadStatus readStatus_ = ReadStatus::Success;
  bool commitSucceeds_ = true;
  Bytes readBytes_;
  std::uint64_t nextHandle_ = 1;

  std::deque<std::function<void()>> pending_;
  std::vector<std::string> calls_;
  std::vector<GameServicesConfig> initializations_;
  std::vector<std::string> openedNames_;
  std::vector<Commit> commits_;
  std::vector<Score> scores_;
  std::vector<Screen> screens_;
};

}  // namespace plat
