#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

using Bytes = std::vector<std::uint8_t>;

// Outcome of opening or reading a saved game.
enum class SavedGameStatus { Success, Timeout, InternalError, AuthenticationError, BadInput };
using OpenStatus = SavedGameStatus;
using ReadStatus = SavedGameStatus;

const char* ToString(SavedGameStatus status);

// A saved game opened by name; valid only with the services that opened it.
class SavedGameHandle {
 public:
  SavedGameHandle() = default;
  SavedGameHandle(std::string name, std::uint64_t id) : name_(std::move(name)), id_(id) {}

  const std::string& Name() const { return name_; }
  std::uint64_t Id() const { return id_; }
  bool IsValid() const { return id_ != 0; }

 private:
  std::string name_;
  std::uint64_t id_ = 0;
};

// The services' own screens.
enum class GameServicesScreen { AllLeaderboards, Leaderboard, Achievements };

struct GameServicesConfig {
  bool enableSavedGames = true;
  bool requestEmail = true;
};

// Sign-in, cloud saved games, leaderboards and the services' own screens: the operations the game
// uses, nothing more. Every completion arrives on the main thread, never inside the call that
// started it.
class GameServices {
 public:
  using SignInCallback = std::function<void(bool success)>;
  using OpenCallback = std::function<void(OpenStatus status, const SavedGameHandle& game)>;
  using ReadCallback = std::function<void(ReadStatus status, const Bytes& bytes)>;
  // Whether the commit reached the saved game.
  using CommitCallback = std::function<void(bool committed)>;

  virtual ~GameServices() = default;

  // Whether the services exist on this device at all.
  virtual bool IsSupported() const = 0;
  // Prepares the client; saved games and the e-mail address work only if `config` asks for them.
  virtual void Initialize(const GameServicesConfig& config) = 0;
  virtual void SignIn(SignInCallback done) = 0;
  virtual bool IsAuthenticated() const = 0;
  // The signed-in player's e-mail address; empty when unknown or not requested.
  virtual std::string Email() const = 0;

  // Opens `name`, resolving conflicting versions in favour of the most recently saved one. A name
  // never saved opens as an empty game.
  virtual void OpenSavedGame(const std::string& name, OpenCallback done) = 0;
  virtual void ReadSavedGame(const SavedGameHandle& game, ReadCallback done) = 0;
  // Replaces the game's bytes and sets its description; `done`, when given, hears whether the
  // commit landed, so the game can tell a local copy the cloud has from one it does not.
  virtual void CommitSavedGame(const SavedGameHandle& game, const Bytes& bytes,
                               const std::string& description, CommitCallback done = {}) = 0;

  // Nothing is reported back.
  virtual void ReportScore(const std::string& leaderboardId, std::int64_t score) = 0;

  virtual void ShowAllLeaderboards() = 0;
  virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
  virtual void ShowAchievements() = 0;
};

}  // namespace plat
