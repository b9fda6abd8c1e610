// Kill -9 at random moments while levels are played signed in (each coin and the exit save
// locally, then commit to the cloud), then a clean start: the profile found is never behind what
// the local store held at the kill. A kill between the local save and the cloud commit used to
// let the next start load the older cloud copy over the newer local one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/PrefStore.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/SaveText.h"

namespace {

namespace fs = std::filesystem;

// Starts the game with `args`, output dropped; returns its pid.
pid_t Launch(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string binary = TAVROLO_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

struct Progress {
  int coins = 0;
  int levels = 0;
  bool inCloud = false;  // the store's own record that its text reached the cloud
};

Progress Read(const fs::path& dir) {
  auto store = eng::PrefStore::OpenInFolder(dir);
  CloudVariables p;
  EXPECT_TRUE(SaveText::Read(store->GetString(PlayGames::SaveFileName), p));
  return {p.Coins(), p.LevelsUnlockedS1(), store->GetInt(PlayGames::CloudSyncedKey, 1) == 1};
}

struct Tally {
  int kills = 0;
  int unsyncedAtKill = 0;
  int losses = 0;
  std::vector<std::string> failures;
};

// One data folder, `kills` level runs each killed at a random moment of it.
void KillLoop(const fs::path& dir, int kills, unsigned seed, std::chrono::milliseconds runTime,
              Tally& tally) {
  std::mt19937 random(seed);
  const std::string data = "--data-dir=" + dir.string();
  const std::string solution = std::string(TAVROLO_CONTENT_DIR) + "/solutions/S1L1.input.json";
  for (int k = 0; k < kills; ++k) {
    pid_t run = Launch({"--headless", "--scene", "1", "--input", solution, data});
    std::uniform_int_distribution<long> at(0, runTime.count());
    std::this_thread::sleep_for(std::chrono::milliseconds(at(random)));
    ::kill(run, SIGKILL);
    Wait(run);
    ++tally.kills;
    Progress atKill = Read(dir);
    if (!atKill.inCloud) ++tally.unsyncedAtKill;

    int status = Wait(Launch({"--headless", "--frames", "10", data}));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      tally.failures.push_back("clean start after kill " + std::to_string(k) + " ended with " +
                               std::to_string(status));
    Progress after = Read(dir);
    if (after.coins < atKill.coins || after.levels < atKill.levels) {
      ++tally.losses;
      tally.failures.push_back("kill " + std::to_string(k) + ": " + std::to_string(atKill.coins) +
                               " coins and level " + std::to_string(atKill.levels) +
                               " at the kill, " + std::to_string(after.coins) + " and " +
                               std::to_string(after.levels) + " after the restart");
    }
  }
}

TEST(KillTest, NoKillDuringSignedInLevelRunsEverLosesLocalProgressAfterACleanStart) {
  constexpr int kWorkers = 4;
  constexpr int kKillsEach = 50;
  std::vector<fs::path> dirs;
  for (int w = 0; w < kWorkers; ++w) {
    dirs.push_back(fs::temp_directory_path() /
                   ("tavrolo-kill-" + std::to_string(::getpid()) + "-" + std::to_string(w)));
    fs::remove_all(dirs.back());
    fs::create_directories(dirs.back());
    // Enough sessions that every start signs in and reads the cloud copy.
    CloudVariables p;
    p.Coins(400);
    p.LevelsUnlockedS1(1);
    p.GameSessions(5);
    ASSERT_TRUE(eng::PrefStore::OpenInFolder(dirs.back())
                    ->SetString(PlayGames::SaveFileName, SaveText::Write(p)));
  }
  // Whole runs, as many side by side as the kill loops will run, to spread the kills over the
  // length a run has when they do (a lone run on a busy machine is quicker than four together).
  // They play on folders of their own, so the loops' folders hold only what the kills left.
  const auto started = std::chrono::steady_clock::now();
  std::vector<pid_t> calibration;
  std::vector<fs::path> scratch;
  for (int w = 0; w < kWorkers; ++w) {
    scratch.push_back(dirs[w].string() + "-timing");
    fs::remove_all(scratch.back());
    fs::copy(dirs[w], scratch.back(), fs::copy_options::recursive);
    calibration.push_back(Launch({"--headless", "--scene", "1", "--input",
                                  std::string(TAVROLO_CONTENT_DIR) + "/solutions/S1L1.input.json",
                                  "--data-dir=" + scratch.back().string()}));
  }
  for (pid_t run : calibration) Wait(run);
  const auto runTime = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  for (const fs::path& d : scratch) fs::remove_all(d);

  std::vector<Tally> tallies(kWorkers);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back(KillLoop, dirs[w], kKillsEach, 1234u + w, runTime, std::ref(tallies[w]));
  for (std::thread& t : workers) t.join();

  Tally all;
  for (const Tally& t : tallies) {
    all.kills += t.kills;
    all.unsyncedAtKill += t.unsyncedAtKill;
    all.losses += t.losses;
    all.failures.insert(all.failures.end(), t.failures.begin(), t.failures.end());
  }
  std::printf("kills: %d, of which %d between a local save and its cloud commit; losses: %d\n",
              all.kills, all.unsyncedAtKill, all.losses);
  EXPECT_GE(all.kills, 200);
  EXPECT_EQ(all.losses, 0);
  for (const std::string& f : all.failures) ADD_FAILURE() << f;
  for (int w = 0; w < kWorkers; ++w) {
    EXPECT_GT(Read(dirs[w]).coins, 400) << "the runs did play and save";
    fs::remove_all(dirs[w]);
  }
}

}  // namespace
