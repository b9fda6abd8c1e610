// `tavrolo profile show|export|import|reset`: look at and move a player's save.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Options.h"
#include "engine/data/Host.h"
#include "engine/io/DataDir.h"
#include "engine/io/Prefs.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/SaveText.h"

namespace tavrolo {

namespace {

constexpr const char* kUsage =
    "usage: tavrolo profile show | export FILE|- | import FILE|- | reset  [--data-dir DIR]\n";

bool ReadAll(const std::string& path, std::string& out) {
  std::stringstream ss;
  if (path == "-") {
    ss << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    ss << in.rdbuf();
  }
  out = ss.str();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return true;
}

// The stored save goes to a file of its own before anything replaces or removes it.
bool Backup(const std::filesystem::path& dir, const std::string& text) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  auto file = dir / ("profile-backup-" + std::to_string(stamp) + ".json");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text << '\n';
  out.close();
  if (!out) {
    std::fprintf(stderr, "tavrolo: could not write the backup %s; nothing was changed\n",
                 file.c_str());
    return false;
  }
  std::printf("the previous profile is kept in %s\n", file.c_str());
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
  eng::Prefs::Open(dir);
  const char* key = PlayGames::SaveFileName;
  bool has = eng::Prefs::HasKey(key);
  std::string stored = has ? eng::Prefs::GetString(key) : "";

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
      std::printf("%s\n", j.is_discarded() ? text.c_str() : j.dump(2).c_str());
      return 0;
    }
    if (o.command[2] == "-") {
      std::printf("%s\n", text.c_str());
      return 0;
    }
    std::ofstream out(o.command[2], std::ios::binary | std::ios::trunc);
    out << text << '\n';
    out.close();
    if (!out) {
      std::fprintf(stderr, "tavrolo: could not write %s\n", o.command[2].c_str());
      return 1;
    }
    return 0;
  }
  if (what == "import") {
    if (o.command.size() < 3) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    std::string text;
    if (!ReadAll(o.command[2], text)) {
      std::fprintf(stderr, "tavrolo: cannot read %s\n", o.command[2].c_str());
      return 1;
    }
    // Only a text the game can read replaces the stored one.
    CloudVariables scratch;
    if (!SaveText::Read(text, scratch)) {
      std::fprintf(stderr, "tavrolo: %s is not a readable profile; nothing was changed\n",
                   o.command[2].c_str());
      return 1;
    }
    if (has && !Backup(dir, stored)) return 1;
    if (!eng::Prefs::SetString(key, text)) {
      std::fprintf(stderr, "tavrolo: the profile could not be stored\n");
      return 1;
    }
    std::printf("profile imported\n");
    return 0;
  }
  if (what == "reset") {
    if (!has) {
      std::printf("no saved profile; nothing to reset\n");
      return 0;
    }
    if (!Backup(dir, stored)) return 1;
    eng::Prefs::DeleteKey(key);
    std::printf("profile reset: the next start begins a new profile\n");
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace tavrolo
