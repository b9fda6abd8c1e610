#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace plat {

// Writes a report file into the data folder when the game dies of a fatal signal (SIGSEGV,
// SIGABRT, SIGFPE, SIGILL, SIGBUS): the time, the game's version, the signal, the user id, a
// backtrace of the crashing thread and the last console lines. The handler only copies bytes that
// are already laid out and calls write(2), since almost nothing else is safe inside a signal
// handler; the process then dies of the same signal as it would have without us.
//
// The user id is the install's pseudonymous id, never the signed-in player's e-mail address: it
// goes into the report file (private to the user) and nowhere else, not the console, not
// analytics.
class CrashReporter {
 public:
  static constexpr std::size_t kConsoleLines = 32;
  static constexpr std::size_t kLineLength = 240;  // longer lines are cut
  static constexpr const char* kFilePrefix = "crash-";

  // Returns false (with a console line) when the folder's path is too long to keep.
  static bool Install(const std::filesystem::path& dataFolder, std::string_view version);
  // Puts back the handlers that were there before Install.
  static void Uninstall();

  // Feeds the ring of recent console lines; any thread.
  static void NoteConsoleLine(std::string_view line);
  // Any thread.
  static void SetUserId(std::string_view userId);
};

}  // namespace plat
