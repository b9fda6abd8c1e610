// The data folder shared with other programs: a store another program holds busy, a second game
// on the same folder, and the profile tool while the game runs.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/io/FolderLock.h"
#include "engine/io/PrefStore.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/SaveText.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::Tavrolo;

// Gives each test an empty data folder and helpers that write and read the profile directly
// through the store, so results are checked without relying on the game's own output.
struct DataFolder : ::testing::Test {
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("tavrolo-folder-" + std::to_string(::getpid()));
  std::string data;
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    data = " --data-dir " + dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // A whole profile with `coins`, stored as the game stores it.
  void StoreProfile(int coins, int sessions = 1) {
    CloudVariables p;
    p.Coins(coins);
    p.GameSessions(sessions);
    auto store = eng::PrefStore::OpenInFolder(dir);
    ASSERT_TRUE(store->SetString(PlayGames::SaveFileName, SaveText::Write(p)));
  }
  int StoredCoins() {
    auto store = eng::PrefStore::OpenInFolder(dir);
    CloudVariables p;
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(SaveText::Read(store->GetString(PlayGames::SaveFileName), p));
    return p.Coins();
  }
  std::vector<std::string> MovedAside() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".broken-") != std::string::npos)
        names.push_back(e.path().filename().string());
    return names;
  }
};

// Another program (a backup tool, say) takes SQLite's exclusive lock on the store and keeps it
// for 3.5 s; writes a byte once it has the lock.
pid_t HoldExclusiveLock(const fs::path& file, int readyFd, std::chrono::milliseconds hold) {
  // The parent returns at once with the child's id and must wait for it. The child leaves only
  // through _exit, so it never goes on to run the rest of the test or the fixture's TearDown.
  pid_t child = ::fork();
  if (child != 0) return child;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ::_exit(3);
  // Setting key to itself makes the transaction write while leaving the stored values as they
  // were. Each failing step has its own exit code, which the test prints.
  if (sqlite3_exec(db, "BEGIN EXCLUSIVE; UPDATE prefs SET key = key;", nullptr, nullptr, nullptr) !=
      SQLITE_OK)
    ::_exit(4);
  char ready = 1;
  if (::write(readyFd, &ready, 1) != 1) ::_exit(5);
  std::this_thread::sleep_for(hold);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ::_exit(0);
}

TEST_F(DataFolder, AStoreLockedByAnotherProgramWhileTheGameStartsIsWaitedForNotMovedAside) {
  StoreProfile(8765);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t holder =
      HoldExclusiveLock(dir / eng::PrefStore::kFileName, fds[1], std::chrono::milliseconds(3500));
  ::close(fds[1]);
  char ready = 0;
  // Blocks until the child has the lock, so the game cannot start ahead of it. With the parent's
  // write end closed, a child that dies early makes this return 0 instead of hanging.
  ASSERT_EQ(::read(fds[0], &ready, 1), 1) << "the lock holder never got its lock";
  ::close(fds[0]);

  Outcome run = Tavrolo("--headless --frames 10" + data);
  int status = 0;
  // Reaps the child, which by then has committed and closed the store, so the profile can be read
  // below.
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "lock holder status " << status;

  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(MovedAside().empty()) << run.out;
  EXPECT_EQ(StoredCoins(), 8765) << "the profile survives";
  EXPECT_NE(run.out.find("\"loaded\": true"), std::string::npos) << run.out;
}

TEST_F(DataFolder, ASecondGameOnTheSameFolderIsRefusedAndTheProfileToolWaitsThenRefuses) {
  StoreProfile(1200);
  bool held = false;
  std::string error;
  // The test process itself takes the folder lock and plays the running game. The lock has to stay
  // held in this variable until the reset further down.
  auto running = eng::FolderLock::Take(dir, std::chrono::milliseconds(0), &held, &error);
  ASSERT_TRUE(running) << error;

  Outcome second = Tavrolo("--headless --frames 5" + data);
  EXPECT_EQ(second.code, 1);
  EXPECT_NE(second.out.find("already running with the data folder"), std::string::npos)
      << second.out;

  std::ofstream(dir / "other.json") << R"({"Coins":5})";
  // Both commands would change the profile: the import carries 5 coins. Finding 1200 afterwards
  // shows that neither got through.
  for (const std::string& command :
       {"import " + (dir / "other.json").string(), std::string("reset")}) {
    SCOPED_TRACE(command);
    Outcome tool = Tavrolo("profile " + command + data);
    EXPECT_EQ(tool.code, 1);
    EXPECT_NE(tool.out.find("the game is running"), std::string::npos) << tool.out;
  }
  EXPECT_EQ(StoredCoins(), 1200);

  // The same command that was refused now succeeds, so the refusal came from the lock and not from
  // the folder's contents.
  running.reset();
  Outcome after = Tavrolo("--headless --frames 5" + data);
  EXPECT_EQ(after.code, 0) << after.out;
}

}  // namespace
