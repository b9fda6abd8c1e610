// `tavrolo profile show|export|import|reset`: look at and move a player's save.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Options.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDir.h"
#include "engine/io/FolderLock.h"
#include "engine/io/Prefs.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/SaveText.h"
#include "platform/core/Settings.h"
#include "platform/gameservices/DesktopGameServices.h"

namespace tavrolo {

namespace {

// How long a profile command waits for a running game to close.
constexpr std::chrono::seconds kWaitForGame{3};

constexpr const char* kUsage =
    "usage: tavrolo profile show | export FILE|- | import FILE|- | reset  [--data-dir DIR]\n";

bool ReadAll(const std::string& path, std::string& out) {
  std::stringstream ss;
  if (path == "-") {
    ss << std::cin.rdbuf();
  } else {
    std::error_code ec;
    // A FIFO or a device would block or never end; a profile is a plain file.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    ss << in.rdbuf();
  }
  out = ss.str();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return true;
}

// A name for a backup that no earlier one has: time, process and a counter, and the file is
// created only if the name is still free, so two imports in one second keep two backups.
template <typename Make>
std::filesystem::path UniqueName(const std::filesystem::path& dir, const std::string& prefix,
                                 const std::string& suffix, Make make) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  for (int n = 0; n < 1000; ++n) {
    auto file = dir / (prefix + stamp + "-" + std::to_string(::getpid()) +
                       (n ? "-" + std::to_string(n) : "") + suffix);
    bool exists = false;
    if (make(file, exists)) return file;
    if (!exists) break;
  }
  return {};
}

// The stored save goes to a file of its own before anything replaces or removes it: written
// whole (temporary, sync, rename) and never over an earlier backup.
bool Backup(const std::filesystem::path& dir, const std::string& text) {
  std::string error;
  auto file = UniqueName(dir, "profile-backup-", ".json",
                         [&](const std::filesystem::path& f, bool& exists) {
                           return eng::WriteNewFileAtomically(f, text + "\n", &error, &exists);
                         });
  if (file.empty()) {
    std::fprintf(stderr,
                 "tavrolo: could not write a backup of the profile (%s); nothing was changed\n",
                 error.c_str());
    return false;
  }
  std::printf("the previous profile is kept in %s\n", file.c_str());
  return true;
}

// The saved game of the desktop's local account, when the build has one: the next signed-in
// start would load it over whatever the local store holds.
std::filesystem::path CloudGameFolder(const std::filesystem::path& dir) {
  auto settings = plat::Settings::Load(eng::SceneLoader::Get().contentRoot() / "settings" /
                                       plat::Settings::kFileName);
  auto options = plat::DesktopGameServicesOptions::From(settings, dir);
  if (options.cloudFolder.empty()) return {};
  return options.cloudFolder / PlayGames::SaveFileName;
}

// Copies the cloud's saved-game folder to a backup folder beside the store; for reset it is
// moved instead, so no cloud copy is left to load.
bool BackupCloud(const std::filesystem::path& dir, const std::filesystem::path& game, bool move) {
  std::string error;
  auto copy =
      UniqueName(dir, "cloud-backup-", "", [&](const std::filesystem::path& f, bool& exists) {
        std::error_code ec;
        if (move) {
          if (::renameat2(AT_FDCWD, game.c_str(), AT_FDCWD, f.c_str(), RENAME_NOREPLACE) == 0)
            return true;
          exists = errno == EEXIST;
          error = std::strerror(errno);
          return false;
        }
        if (!std::filesystem::create_directory(f, ec)) {
          exists = !ec;
          error = ec ? ec.message() : "exists";
          return false;
        }
        std::filesystem::copy(game, f, std::filesystem::copy_options::recursive, ec);
        if (ec) {
          error = ec.message();
          std::filesystem::remove_all(f, ec);
          return false;
        }
        return true;
      });
  if (copy.empty()) {
    std::fprintf(stderr,
                 "tavrolo: the cloud copy in %s could not be backed up (%s); nothing was changed\n",
                 game.c_str(), error.c_str());
    return false;
  }
  std::printf("the previous cloud copy is kept in %s\n", copy.c_str());
  return true;
}

}  // namespace

int RunProfile(const Options& o) {
  if (o.command.size() < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& what = o.command[1];
  auto dir = eng::DataDir::Resolve(o.dataDir);
  if (dir.empty()) {
    std::fprintf(stderr, "tavrolo: no data folder could be found or made\n");
    return 1;
  }
  // A running game would save its own profile over whatever this changes: wait a little for it
  // to close, then refuse.
  bool held = false;
  std::string lockError;
  auto lock = eng::FolderLock::Take(dir, kWaitForGame, &held, &lockError);
  if (!lock && held) {
    std::fprintf(stderr,
                 "tavrolo: the game is running with the data folder %s; close it and try again "
                 "(nothing was changed)\n",
                 dir.c_str());
    return 1;
  }
  eng::Prefs::Open(dir);
  const char* key = PlayGames::SaveFileName;
  const auto kind = eng::Prefs::KindOf(key);
  bool has = kind == eng::PrefStore::ValueKind::Text;
  std::string stored = has ? eng::Prefs::GetString(key) : "";
  const bool writing = what == "import" || what == "reset";
  if (writing && !eng::Prefs::Get().IsPersistent()) {
    std::fprintf(stderr, "tavrolo: the preferences in %s cannot be written; nothing was changed\n",
                 dir.c_str());
    return 1;
  }
  if (writing && kind != eng::PrefStore::ValueKind::None && !has &&
      PlayGames::KeepAside("the profile tool replaces it").empty()) {
    std::fprintf(stderr,
                 "tavrolo: the stored value could not be kept aside; nothing was changed\n");
    return 1;
  }

  if (what == "show" || what == "export") {
    if (what == "export" && o.command.size() < 3) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    // The profile as the game's start-up load makes it: the stored text read by the game's own
    // rules, or a new profile when nothing is stored.
    std::string text = stored;
    CloudVariables check;
    if (has && !SaveText::Read(stored, check)) {
      std::fprintf(stderr, "warning: the stored profile cannot be read; shown as stored\n");
    } else {
      eng::Host host;
      PlayGames::EnsureLocalLoaded();
      text = PlayGames::GameDataToString();
    }
    if (what == "show") {
      if (!has) std::printf("no saved profile in %s; a new one would be:\n", dir.c_str());
      auto j = nlohmann::json::parse(text, nullptr, false);
      std::printf("%s\n",
                  j.is_discarded()
                      ? text.c_str()
                      : j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
      return 0;
    }
    if (o.command[2] == "-") {
      std::printf("%s\n", text.c_str());
      return 0;
    }
    std::string error;
    if (!eng::WriteFileAtomically(o.command[2], text + "\n", &error)) {
      std::fprintf(stderr, "tavrolo: could not write %s: %s\n", o.command[2].c_str(),
                   error.c_str());
      return 1;
    }
    return 0;
  }
  const std::filesystem::path cloud = CloudGameFolder(dir);
  const bool hasCloud = !cloud.empty() && plat::DesktopGameServices::HasVersions(cloud);
  if (what == "import") {
    if (o.command.size() < 3) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    std::string text;
    if (!ReadAll(o.command[2], text)) {
      std::fprintf(stderr, "tavrolo: cannot read %s as a file; nothing was changed\n",
                   o.command[2].c_str());
      return 1;
    }
    if (text.find('\0') != std::string::npos) {
      std::fprintf(stderr,
                   "tavrolo: %s holds a NUL byte, which no profile text has; nothing was changed\n",
                   o.command[2].c_str());
      return 1;
    }
    // Only a text the game can read replaces the stored one.
    SaveText::Findings findings = SaveText::Inspect(text);
    CloudVariables scratch;
    if (!findings.readable || !SaveText::Read(text, scratch)) {
      std::fprintf(stderr, "tavrolo: %s is not a readable profile; nothing was changed\n",
                   o.command[2].c_str());
      return 1;
    }
    if (!findings.Exact())
      std::fprintf(stderr,
                   "warning: %s is not a whole profile (%s); the game reads what is there\n",
                   o.command[2].c_str(), findings.Describe().c_str());
    if (has && !Backup(dir, stored)) return 1;
    if (hasCloud) {
      // Otherwise the next signed-in start would load the cloud copy over the imported one.
      std::string error;
      if (!BackupCloud(dir, cloud, /*move=*/false)) return 1;
      if (!plat::DesktopGameServices::WriteNewestVersion(cloud,
                                                         plat::Bytes(text.begin(), text.end()),
                                                         "Imported by the profile tool", &error)) {
        std::fprintf(stderr,
                     "tavrolo: the cloud copy could not be replaced (%s); nothing was changed\n",
                     error.c_str());
        return 1;
      }
    }
    const std::string_view view(text);
    bool saved =
        hasCloud
            ? eng::Prefs::SetAll(
                  {{key, view}, {PlayGames::CloudSyncedKey, 1}, {PlayGames::CloudBaseKey, view}})
            : eng::Prefs::SetAll({{key, view}, {PlayGames::CloudSyncedKey, 0}});
    if (!saved) {
      std::fprintf(
          stderr, "tavrolo: the profile could not be stored%s\n",
          hasCloud ? "; the cloud copy already holds the imported text" : "; nothing was changed");
      return 1;
    }
    std::printf("profile imported%s\n", hasCloud ? " (the cloud copy was replaced too)" : "");
    return 0;
  }
  if (what == "reset") {
    if (!has && !hasCloud) {
      std::printf("no saved profile; nothing to reset\n");
      return 0;
    }
    if (has && !Backup(dir, stored)) return 1;
    // The cloud copy would come back at the next signed-in start: it moves to the backup.
    if (hasCloud && !BackupCloud(dir, cloud, /*move=*/true)) return 1;
    bool removed = true;
    for (const char* k :
         {key, PlayGames::CloudSyncedKey, PlayGames::CloudBaseKey, PlayGames::CloudPendingKey})
      removed = eng::Prefs::DeleteKey(k) && removed;
    if (!removed || eng::Prefs::HasKey(key)) {
      std::fprintf(stderr,
                   "tavrolo: the profile could not be reset; the stored one is unchanged\n");
      return 1;
    }
    std::printf("profile reset: the next start begins a new profile\n");
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace tavrolo
