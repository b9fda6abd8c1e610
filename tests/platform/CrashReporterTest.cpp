/*
 * Crashes a forked child in several ways and inspects what its crash reporter leaves behind. The
 * child sends stderr to a file, installs the reporter, sets a user id, notes more console lines
 * than are kept, and then dies. The parent waits for it, checks that the original signal ended it,
 * and reads the report and the captured stderr from the shared temporary folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/io/AtomicFile.h"
#include "platform/crash/CrashReporter.h"

namespace plat {
namespace {

using testing::TempFolder;

// Looked for in two places with opposite results: the report must contain it, the console output
// must not.
constexpr const char* kUserId = "device-42@players.example.test";

struct CrashCase {
  // Has to match the signal's name as the report prints it, and also becomes the suffix of the
  // generated test's name.
  const char* name;
  int signal;
  void (*crash)();
};

// A real access fault rather than raise(), on memory the sanitizers do not watch.
void TouchForbiddenPage() {
  // With PROT_NONE neither reading nor writing is allowed, so the write that follows raises
  // SIGSEGV.
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

class CrashReporterTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashReporterTest, FatalSignalLeavesAReportAndTheProcessStillDiesOfIt) {
  TempFolder folder;
  const std::filesystem::path stderrFile = folder.Path() / "stderr.txt";
  // Eight more than the ring holds, and the "two parts" note makes nine. The oldest nine, 0 to 8,
  // are pushed out, which leaves 9 as the oldest survivor.
  const int lines = static_cast<int>(CrashReporter::kConsoleLines) + 8;

  // The signal must be allowed to kill a process, so it is a child and not the test runner.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Redirected before Install, so that whatever the reporter prints ends up in the file.
    int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    CrashReporter::Install(folder.Path(), "1.4.2");
    CrashReporter::SetUserId(kUserId);
    for (int i = 0; i < lines; ++i) {
      CrashReporter::NoteConsoleLine("console line " + std::to_string(i));
    }
    CrashReporter::NoteConsoleLine("two\nparts");
    GetParam().crash();
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Fails if the crash function returned, because the child would then have exited normally with
  // 0.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);

  std::vector<std::filesystem::path> reports;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    // The folder also holds stderr.txt, so reports are picked out by their prefix.
    if (entry.path().filename().string().rfind(CrashReporter::kFilePrefix, 0) == 0) {
      reports.push_back(entry.path());
    }
  }
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = eng::ReadWholeFile(reports[0]).value_or("");
  EXPECT_TRUE(std::regex_search(report, std::regex(R"(time: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\n)")));
  EXPECT_NE(report.find("version: 1.4.2\n"), std::string::npos);
  EXPECT_NE(
      report.find("signal: " + std::to_string(GetParam().signal) + " (" + GetParam().name + ")\n"),
      std::string::npos);
  EXPECT_NE(report.find(std::string("user: ") + kUserId + "\n"), std::string::npos);
  // The crashing thread's stack, down through this test's own code.
  const std::size_t trace = report.find("backtrace of the crashing thread:\n");
  ASSERT_NE(trace, std::string::npos) << report;
  // Searching from the trace heading onwards keeps an earlier mention in the report from counting.
  EXPECT_NE(report.find("platform_tests", trace), std::string::npos) << report;
  // The ring keeps the newest lines only.
  EXPECT_EQ(report.find("console line 8\n"), std::string::npos);
  EXPECT_NE(report.find("console line 9\n"), std::string::npos);
  EXPECT_NE(report.find("console line " + std::to_string(lines - 1) + "\n"), std::string::npos);
  // The line break inside a note becomes a space, so one note stays one line.
  EXPECT_NE(report.find("two parts\n"), std::string::npos);
  // Exact equality means that neither group nor others have any access bit.
  EXPECT_EQ(std::filesystem::status(reports[0]).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "the report holds the user id: private to the user";

  const std::string console = eng::ReadWholeFile(stderrFile).value_or("");
  EXPECT_NE(console.find(reports[0].string()), std::string::npos) << console;
  EXPECT_EQ(console.find(kUserId), std::string::npos) << "the user id never reaches the console";
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in CrashCase.
INSTANTIATE_TEST_SUITE_P(Signals, CrashReporterTest,
                         ::testing::Values(CrashCase{"SIGSEGV", SIGSEGV, &TouchForbiddenPage},
                                           CrashCase{"SIGABRT", SIGABRT, [] { std::abort(); }},
                                           CrashCase{"SIGFPE", SIGFPE, [] { ::raise(SIGFPE); }},
                                           CrashCase{"SIGILL", SIGILL, [] { ::raise(SIGILL); }},
                                           CrashCase{"SIGBUS", SIGBUS, [] { ::raise(SIGBUS); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plat
