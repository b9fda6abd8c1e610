/*
 * Picks the data folder and makes sure it exists. The override wins, then the XDG variable, then
 * the home folder; the choice is made absolute and normalized before the disk is touched. Each
 * failure logs a line and gives an empty path, which callers must check for.
 */
#include "engine/io/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/io/Log.h"

namespace eng {
namespace {

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  // No usable HOME (some service managers): ask the password database.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no fixed limit, hence the fallback size. The entry's strings live
  // in this buffer, so the path must be built before it goes away.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
      result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] == '/') {
    return result->pw_dir;
  }
  return {};
}

std::filesystem::path DefaultFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / DataDir::kAppName;
  }
  std::filesystem::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / "share" / DataDir::kAppName;
}

}  // namespace

std::filesystem::path DataDir::Resolve(const std::filesystem::path& overrideDir) {
  std::error_code ec;
  std::filesystem::path folder = overrideDir.empty() ? DefaultFolder() : overrideDir;
  if (folder.empty()) {
    Log("data folder: no home folder known; set --data-dir");
    return {};
  }
  folder = std::filesystem::absolute(folder, ec).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "dir/" -> "dir"
  if (ec) {
    Log("data folder: cannot resolve " + folder.string() + ": " + ec.message());
    return {};
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    // True only when the folder was made here, so an existing one keeps its permissions. A failed
    // permission change is ignored.
    if (std::filesystem::create_directories(folder, ec)) {
      // The player's own files: nobody else needs to read them.
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
      ec.clear();
    }
    // Checking again accepts a folder another process made meanwhile, and refuses a plain file of
    // that name.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
      Log("data folder: cannot create " + folder.string() + ": " +
          (ec ? ec.message() : std::string("not a folder")));
      return {};
    }
  }
  return folder;
}

}  // namespace eng
