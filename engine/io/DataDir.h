#pragma once

#include <filesystem>

namespace eng {

// The folder the game keeps the player's files in (preferences, analytics, crash reports, the
// local cloud folder).
class DataDir {
 public:
  static constexpr const char* kAppName = "tavrolo";

  // `overrideDir` (from --data-dir) when given; otherwise $XDG_DATA_HOME/tavrolo, or
  // ~/.local/share/tavrolo when XDG_DATA_HOME is unset or not absolute (XDG says to ignore a
  // relative one). The folder is created when missing. Returns an absolute path, or an empty one
  // (with a console line) when no folder can be found or made.
  static std::filesystem::path Resolve(const std::filesystem::path& overrideDir = {});
};

}  // namespace eng
