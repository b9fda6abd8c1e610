#include "platform/crash/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/io/Log.h"

namespace plat {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr std::size_t kHeaderSize = 1024;
constexpr std::size_t kFolderSize = 3072;

// Everything the handler reads lives here, laid out before any crash. The texts set from the
// game (version, user id) are double-buffered: a setter fills the idle half, then flips the index,
// so the handler never sees a half-written header.
struct State {
  char folder[kFolderSize];
  std::size_t folderLength = 0;

  char header[2][kHeaderSize];
  std::size_t headerLength[2] = {0, 0};
  std::atomic<int> activeHeader{0};

  char lines[CrashReporter::kConsoleLines][CrashReporter::kLineLength];
  std::size_t lineLength[CrashReporter::kConsoleLines] = {};
  std::atomic<std::size_t> linesWritten{0};
  std::atomic<bool> lineBeingWritten{false};

  std::atomic<bool> installed{false};
  std::atomic_flag reporting = ATOMIC_FLAG_INIT;
  struct sigaction previous[kSignalCount];
};

State g_state;
std::mutex g_setterMutex;  // setters only; the handler takes no locks
std::string g_version;     // guarded by g_setterMutex
std::string g_userId;      // guarded by g_setterMutex
alignas(16) char g_altStack[64 * 1024];

void RebuildHeaderLocked() {
  const int idle = 1 - g_state.activeHeader.load();
  std::string text = "version: " + g_version + "\nuser: " + g_userId + "\n";
  const std::size_t length = std::min(text.size(), kHeaderSize);  // never cut: both are capped
  std::memcpy(g_state.header[idle], text.data(), length);
  g_state.headerLength[idle] = length;
  g_state.activeHeader.store(idle);
}

// ---- Inside the handler: only write(2), open(2), clock_gettime and plain arithmetic. ----

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

// Appends `value` as `width` digits (zero-padded; 0 = as many as needed).
char* PutNumber(char* out, unsigned long long value, int width) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < 24);
  while (count < width) digits[count++] = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

struct CivilTime {
  long long year;
  unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a calendar date (Howard Hinnant's civil_from_days).
CivilTime ToCivil(long long secondsSinceEpoch) {
  long long days = secondsSinceEpoch / 86400;
  long long rest = secondsSinceEpoch % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return {year,
          month,
          day,
          static_cast<unsigned>(rest / 3600),
          static_cast<unsigned>(rest / 60 % 60),
          static_cast<unsigned>(rest % 60)};
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGBUS:
      return "SIGBUS";
  }
  return "signal";
}

void WriteReport(int signal) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const CivilTime t = ToCivil(now.tv_sec);

  // <folder>/crash-YYYYMMDD-HHMMSS-<pid>.txt
  char path[kFolderSize + 64];
  char* p = path;
  std::memcpy(p, g_state.folder, g_state.folderLength);
  p += g_state.folderLength;
  std::memcpy(p, "/crash-", 7);
  p += 7;
  p = PutNumber(p, static_cast<unsigned long long>(t.year), 4);
  p = PutNumber(p, t.month, 2);
  p = PutNumber(p, t.day, 2);
  *p++ = '-';
  p = PutNumber(p, t.hour, 2);
  p = PutNumber(p, t.minute, 2);
  p = PutNumber(p, t.second, 2);
  *p++ = '-';
  p = PutNumber(p, static_cast<unsigned long long>(::getpid()), 0);
  std::memcpy(p, ".txt", 5);  // with the terminating zero

  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    char line[128];
    char* q = line;
    WriteText(fd, "Tavrolo crash report\ntime: ");
    q = PutNumber(q, static_cast<unsigned long long>(t.year), 4);
    *q++ = '-';
    q = PutNumber(q, t.month, 2);
    *q++ = '-';
    q = PutNumber(q, t.day, 2);
    *q++ = 'T';
    q = PutNumber(q, t.hour, 2);
    *q++ = ':';
    q = PutNumber(q, t.minute, 2);
    *q++ = ':';
    q = PutNumber(q, t.second, 2);
    *q++ = 'Z';
    *q++ = '\n';
    WriteAll(fd, line, static_cast<std::size_t>(q - line));

    const int header = g_state.activeHeader.load();
    WriteAll(fd, g_state.header[header], g_state.headerLength[header]);

    q = line;
    std::memcpy(q, "signal: ", 8);
    q = PutNumber(q + 8, static_cast<unsigned long long>(signal), 0);
    *q++ = ' ';
    *q++ = '(';
    WriteAll(fd, line, static_cast<std::size_t>(q - line));
    WriteText(fd, SignalName(signal));
    // The handler runs on the thread that faulted, so this is the crashing thread's stack.
    WriteText(fd, ")\nbacktrace of the crashing thread:\n");
    void* frames[64];
    int depth = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, depth, fd);
    WriteText(fd, "last console lines:\n");

    const std::size_t written = g_state.linesWritten.load();
    const std::size_t count = std::min(written, CrashReporter::kConsoleLines);
    for (std::size_t i = written - count; i < written; ++i) {
      const std::size_t slot = i % CrashReporter::kConsoleLines;
      // The slot a setter is filling right now would come out mixed; leave it out.
      if (g_state.lineBeingWritten.load() && slot == written % CrashReporter::kConsoleLines) {
        continue;
      }
      WriteAll(fd, g_state.lines[slot], g_state.lineLength[slot]);
      WriteAll(fd, "\n", 1);
    }
    ::fsync(fd);
    ::close(fd);
  }

  // The console hears where the report is, never what is in it.
  WriteText(STDERR_FILENO, "Tavrolo crashed; a report was written to ");
  WriteText(STDERR_FILENO, fd >= 0 ? path : "(nowhere: the data folder is not writable)");
  WriteText(STDERR_FILENO, "\n");
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
  // Only the first crashing thread reports; SA_RESETHAND has already put back the default action.
  if (!g_state.reporting.test_and_set()) WriteReport(signal);
  ::raise(signal);
}

}  // namespace

bool CrashReporter::Install(const std::filesystem::path& dataFolder, std::string_view version) {
  // The first backtrace() loads the unwinder, which allocates: done here, not in the handler.
  void* warmUp[1];
  ::backtrace(warmUp, 1);
  const std::string folder = dataFolder.string();
  if (folder.size() >= kFolderSize) {
    eng::Log("crash reports: data folder path too long; crash reports are off");
    return false;
  }
  {
    std::lock_guard lock(g_setterMutex);
    std::memcpy(g_state.folder, folder.data(), folder.size());
    g_state.folderLength = folder.size();
    g_version = std::string(version.substr(0, 64));
    RebuildHeaderLocked();
  }
  if (g_state.installed.exchange(true)) return true;

  // A stack of its own, so a crash from stack overflow can still be reported.
  stack_t stack{};
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof g_altStack;
  ::sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    ::sigaction(kSignals[i], &action, &g_state.previous[i]);
  }
  return true;
}

void CrashReporter::Uninstall() {
  if (!g_state.installed.exchange(false)) return;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    ::sigaction(kSignals[i], &g_state.previous[i], nullptr);
  }
}

void CrashReporter::NoteConsoleLine(std::string_view line) {
  std::lock_guard lock(g_setterMutex);
  const std::size_t written = g_state.linesWritten.load();
  const std::size_t slot = written % kConsoleLines;
  const std::size_t length = std::min(line.size(), kLineLength);
  g_state.lineBeingWritten.store(true);
  if (length > 0) std::memcpy(g_state.lines[slot], line.data(), length);
  // One report line per console line.
  std::replace(g_state.lines[slot], g_state.lines[slot] + length, '\n', ' ');
  g_state.lineLength[slot] = length;
  g_state.linesWritten.store(written + 1);
  g_state.lineBeingWritten.store(false);
}

void CrashReporter::SetUserId(std::string_view userId) {
  std::lock_guard lock(g_setterMutex);
  g_userId = std::string(userId.substr(0, 256));
  // One line in the report whatever the id holds.
  std::replace(g_userId.begin(), g_userId.end(), '\n', ' ');
  RebuildHeaderLocked();
}

}  // namespace plat
