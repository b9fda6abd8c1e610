// The program is killed (SIGKILL) at random moments around a purchase of the 4500-coin pack and
// started again on the same data folder: every charged purchase must be credited exactly once
// and end confirmed, whatever the moment of the kill.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/io/PrefStore.h"
#include "game/core/PlayGames.h"
#include "game/economy/IAPManager.h"
#include "platform/store/DesktopStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 50;
// Headless frames are quick; enough of them that a run outlasts the confirmation delay.
constexpr int kFrames = 12000;
constexpr int kConfirmDelayMs = 20;  // the store's round trip, widened so kills can land in it

// A content folder that is the shipped one but for the store's confirmation delay.
fs::path MakeContent(const fs::path& root) {
  const fs::path shipped = TAVROLO_CONTENT_DIR;
  fs::create_directories(root / "settings");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "settings")
      fs::create_symlink(entry.path(), root / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(shipped / "settings")) {
    if (entry.path().filename() != "services.json")
      fs::create_symlink(entry.path(), root / "settings" / entry.path().filename());
  }
  nlohmann::json services =
      nlohmann::json::parse(eng::ReadWholeFile(shipped / "settings" / "services.json").value());
  services["store"]["confirm_delay_ms"] = kConfirmDelayMs;
  services["store"]["headless_answer"] = "buy";
  std::ofstream(root / "settings" / "services.json") << services.dump(2);
  std::ofstream(root / "buy.json")
      << R"({"events":[{"frame":450,"press":"LanguageEnglish"},{"frame":460,"press":"StoreButton"},)"
         R"({"frame":470,"press":"BuyCoins4500Button"}]})";
  return root;
}

pid_t Spawn(const fs::path& content, const fs::path& data, bool buy, int frames) {
  std::vector<std::string> args = {TAVROLO_BINARY,         "--headless", "--frames",
                                   std::to_string(frames), "--content",  content.string(),
                                   "--data-dir",           data.string()};
  if (buy) {
    args.push_back("--input");
    args.push_back((content / "buy.json").string());
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, TAVROLO_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<plat::LedgerEntry> Ledger(const fs::path& data) {
  return plat::DesktopStore::ReadLedger(data / plat::DesktopStore::kLedgerFileName)
      .value_or(std::vector<plat::LedgerEntry>{});
}

struct Saved {
  int coins = -1;  // -1: no profile saved yet
  std::string granted;
};
Saved ReadSaved(const fs::path& data) {
  Saved s;
  if (!fs::exists(data / eng::PrefStore::kFileName)) return s;
  auto store = eng::PrefStore::OpenInFolder(data);
  if (store->HasKey(PlayGames::SaveFileName)) {
    nlohmann::json profile =
        nlohmann::json::parse(store->GetString(PlayGames::SaveFileName), nullptr, false);
    if (profile.is_object() && profile.contains("Coins")) s.coins = profile["Coins"].get<int>();
  }
  s.granted = store->GetString(IAPManager::ProcessedTransactionsKey);
  return s;
}

TEST(StoreCrashTest, APurchaseKilledAtAnyMomentIsCreditedExactlyOnceAfterRestart) {
  const fs::path root =
      fs::temp_directory_path() / ("tavrolo-store-kill-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path content = MakeContent(root / "content");

  // One whole run tells how long the purchase run lasts on this machine.
  const auto started = Clock::now();
  const fs::path calibration = root / "calibration";
  fs::create_directories(calibration);
  ASSERT_EQ(Wait(Spawn(content, calibration, true, kFrames)), 0);
  const auto runLength = Clock::now() - started;
  ASSERT_EQ(Ledger(calibration).size(), 1u);
  ASSERT_EQ(Ledger(calibration)[0].state, "complete");
  ASSERT_EQ(ReadSaved(calibration).coins, 400 + 4500);

  std::mt19937 random(std::random_device{}());
  std::map<std::string, int> moments;  // where each kill landed
  for (int i = 0; i < kKills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    const fs::path data = root / ("run" + std::to_string(i));
    fs::create_directories(data);
    pid_t pid = Spawn(content, data, true, kFrames);
    ASSERT_GT(pid, 0);
    if (i % 2 == 0) {
      // Anywhere in the run.
      auto at = std::chrono::duration_cast<std::chrono::microseconds>(runLength) *
                std::uniform_real_distribution<double>(0.0, 1.0)(random);
      std::this_thread::sleep_for(at);
    } else {
      // Soon after the charge: around the grant, its save and the confirmation.
      const auto giveUp = Clock::now() + std::chrono::seconds(20);
      while (Clock::now() < giveUp && !fs::exists(data / plat::DesktopStore::kLedgerFileName))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::this_thread::sleep_for(std::chrono::microseconds(
          std::uniform_int_distribution<int>(0, (kConfirmDelayMs + 10) * 1000)(random)));
    }
    kill(pid, SIGKILL);
    Wait(pid);

    const std::vector<plat::LedgerEntry> before = Ledger(data);
    const Saved atKill = ReadSaved(data);
    std::string moment = "before the charge";
    if (!before.empty() && before[0].state == "complete") {
      moment = "after the confirmation";
    } else if (!before.empty()) {
      moment = atKill.granted.find(before[0].transactionId) != std::string::npos
                   ? "between the grant and the confirmation"
                   : "between the charge and the grant";
    }
    ++moments[moment];

    // The next start delivers what is unconfirmed; now and then one more start must change
    // nothing.
    for (int restart = 0; restart < (i % 10 == 0 ? 2 : 1); ++restart) {
      ASSERT_EQ(Wait(Spawn(content, data, false, kFrames)), 0);
      const std::vector<plat::LedgerEntry> after = Ledger(data);
      const Saved saved = ReadSaved(data);
      ASSERT_EQ(after.size(), before.size()) << moment;
      for (const plat::LedgerEntry& e : after) EXPECT_EQ(e.state, "complete") << moment;
      // A profile nothing has saved yet is the new one with its 400 coins.
      const int coins = saved.coins < 0 ? 400 : saved.coins;
      EXPECT_EQ(coins, 400 + 4500 * int(after.size())) << moment;
    }
  }
  std::string summary;
  for (const auto& [moment, count] : moments)
    summary += (summary.empty() ? "" : ", ") + std::to_string(count) + " " + moment;
  std::printf("%d kills: %s\n", kKills, summary.c_str());
  RecordProperty("kills", summary);
  EXPECT_GT(moments["between the grant and the confirmation"], 0);
  fs::remove_all(root);
}

}  // namespace
