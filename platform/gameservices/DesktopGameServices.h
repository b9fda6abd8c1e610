#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/gameservices/GameServices.h"

namespace plat {

// What the desktop shows in place of the services' screens; the game draws it.
struct GameServicesOverlay {
  struct Row {
    std::string leaderboardId;
    std::optional<std::int64_t> bestScore;  // none before the first score
  };
  GameServicesScreen screen = GameServicesScreen::AllLeaderboards;
  std::vector<Row> rows;  // empty for the achievements screen: the desktop has none
};

struct DesktopGameServicesOptions {
  std::string accountEmail;           // sign-in fails while empty
  std::filesystem::path cloudFolder;  // saved games; empty disables them
  std::filesystem::path leaderboardFile;
  std::vector<std::string> leaderboards;  // listed even before their first score
  // Milliseconds since the epoch for version times; the system clock when empty. Tests give each
  // simulated computer a clock of its own.
  std::function<std::int64_t()> clockMs;

  static DesktopGameServicesOptions From(const Settings& settings,
                                         const std::filesystem::path& dataFolder);
};

// Game services on this computer: a local account, saved games as versioned files in a folder
// (which may be shared by several computers through a synced folder), best scores in a JSON file.
// Each commit adds a version written atomically, named by its time; opening picks the most
// recently saved version by name and reads only that one. A newest version that cannot be read
// (cut short, too large, not ours) makes the read fail rather than hand out an older version.
// Main thread only; completions come through the queue.
class DesktopGameServices : public GameServices {
 public:
  static constexpr const char* kLeaderboardFileName = "leaderboards.json";
  // Older versions beyond these are removed once a newer commit has landed.
  static constexpr std::size_t kKeptVersions = 3;
  // A version file larger than this is no save of ours and is never read.
  static constexpr std::uintmax_t kMaxVersionBytes = 1024 * 1024;
  // Versions dated further ahead of this computer's clock are ignored: a clock gone wrong (or a
  // hand-made file) must not win every open from then on.
  static constexpr std::int64_t kFutureToleranceMs = 24LL * 60 * 60 * 1000;

  using OverlayCallback = std::function<void(const GameServicesOverlay&)>;

  DesktopGameServices(MainThreadQueue& queue, DesktopGameServicesOptions options);

  void SetOverlay(OverlayCallback overlay) { overlay_ = std::move(overlay); }

  bool IsSupported() const override { return true; }
  void Initialize(const GameServicesConfig& config) override;
  void SignIn(SignInCallback done) override;
  bool IsAuthenticated() const override { return authenticated_; }
  std::string Email() const override;
  void OpenSavedGame(const std::string& name, OpenCallback done) override;
  void ReadSavedGame(const SavedGameHandle& game, ReadCallback done) override;
  void CommitSavedGame(const SavedGameHandle& game, const Bytes& bytes,
                       const std::string& description, CommitCallback done = {}) override;
  void ReportScore(const std::string& leaderboardId, std::int64_t score) override;
  void ShowAllLeaderboards() override;
  void ShowLeaderboard(const std::string& leaderboardId) override;
  void ShowAchievements() override;

  // Saved-game names are plain file names: letters, digits and . _ ~ -, not starting with a dot,
  // at most 100 characters; anything else could leave the cloud folder.
  static bool IsValidName(const std::string& name);

  // For tools that replace the cloud copy while no game runs (the profile tool): whether the saved
  // game in `gameFolder` (cloud folder / name) has a version, and writing `bytes` as its newest.
  static bool HasVersions(const std::filesystem::path& gameFolder);
  static bool WriteNewestVersion(const std::filesystem::path& gameFolder, const Bytes& bytes,
                                 const std::string& description, std::string* error);

 private:
  struct Version {
    std::filesystem::path file;
    std::int64_t savedAtMs = 0;
  };
  struct OpenedGame {
    std::string name;
    std::optional<Version> version;  // none for a game never saved
  };

  std::vector<Version> ListVersions(const std::string& name) const;
  // Newest first; versions dated far past `nowMs` are left out.
  static std::vector<Version> VersionsIn(const std::filesystem::path& gameFolder,
                                         std::int64_t nowMs);
  void LoadLeaderboards();
  void Show(GameServicesScreen screen, const std::string& leaderboardId);
  template <typename F>
  void PostBack(F task);

  MainThreadQueue& queue_;
  DesktopGameServicesOptions options_;
  std::optional<GameServicesConfig> config_;
  bool authenticated_ = false;
  std::map<std::uint64_t, OpenedGame> opened_;
  std::uint64_t nextHandle_ = 1;
  std::map<std::string, std::int64_t> best_;
  bool leaderboardsLoaded_ = false;
  OverlayCallback overlay_;
  // Queued completions hold this weakly and are dropped once the services are gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace plat
