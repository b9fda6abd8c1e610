/*
 * Runs the desktop game services against a temporary folder that plays the cloud. Saved games are
 * versions, one file each, in a folder named after the game; opening gives a handle, which is then
 * used to read or commit, and the version with the latest time wins. Completions wait in a shared
 * main-thread queue, so the fixture's helpers make a call, drain the queue and return the result.
 * Several Computer objects over the same folders stand for separate machines or for restarts.
 * Initialize and then SignIn must come first, or opening a game fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/io/AtomicFile.h"
#include "platform/gameservices/DesktopGameServices.h"

namespace plat {
namespace {

using testing::LogCapture;
using testing::TempFolder;

constexpr const char* kEmail = "local.player@example.test";
// Also the name of the folder under Cloud() in which Versions() looks for the files.
constexpr const char* kSave = "TavroloOstrevan335465";

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One simulated computer: its own services over a data folder and a cloud folder that several
// computers may share.
struct Computer {
  // A clock of 0 leaves the options' own default clock in use; any other value pins the time in
  // milliseconds.
  Computer(MainThreadQueue& queue, const std::filesystem::path& dataFolder,
           const std::filesystem::path& cloudFolder, std::int64_t clock = 0) {
    DesktopGameServicesOptions options;
    options.accountEmail = kEmail;
    options.cloudFolder = cloudFolder;
    options.leaderboardFile = dataFolder / DesktopGameServices::kLeaderboardFileName;
    options.leaderboards = {"coins", "spinner"};
    // The lambda holds this, so a Computer must stay where it was built. MakeComputer hands it out
    // through a unique_ptr, which keeps the address fixed.
    if (clock != 0) options.clockMs = [this] { return clockMs; };
    clockMs = clock;
    services = std::make_unique<DesktopGameServices>(queue, options);
  }
  std::int64_t clockMs = 0;
  std::unique_ptr<DesktopGameServices> services;
};

class DesktopGameServicesTest : public ::testing::Test {
 protected:
  std::filesystem::path Cloud() const { return folder_.Path() / "cloud"; }

  std::unique_ptr<Computer> MakeComputer(std::int64_t clock = 0) {
    // Computers made by one test share the queue, the cloud folder and the leaderboard file, so
    // data passes between them only through the disk.
    return std::make_unique<Computer>(queue_, folder_.Path(), Cloud(), clock);
  }

  // Initialises and signs in, as the game's start-up does.
  void SignIn(GameServices& services) {
    // The default configuration is enough for saving; a test that needs other settings has to call
    // Initialize itself.
    services.Initialize({});
    std::optional<bool> result;
    services.SignIn([&](bool ok) { result = ok; });
    queue_.Drain();
    // ASSERT in a helper returns from the helper only; the calling test would carry on.
    ASSERT_EQ(result, true);
  }

  std::pair<OpenStatus, SavedGameHandle> Open(GameServices& services, const std::string& name) {
    std::optional<std::pair<OpenStatus, SavedGameHandle>> result;
    // The callback writes to a local by reference. That works because the queue is drained before
    // this function returns.
    services.OpenSavedGame(name, [&](OpenStatus s, const SavedGameHandle& h) { result = {s, h}; });
    EXPECT_FALSE(result) << "completions never arrive inside the call";
    queue_.Drain();
    EXPECT_TRUE(result);
    // If the completion never came, the check above has already failed, and the fallback avoids
    // reading an empty optional.
    return result.value_or(std::pair{OpenStatus::InternalError, SavedGameHandle()});
  }

  std::pair<ReadStatus, std::string> Read(GameServices& services, const SavedGameHandle& game) {
    std::optional<std::pair<ReadStatus, std::string>> result;
    services.ReadSavedGame(game, [&](ReadStatus s, const Bytes& b) {
      result = {s, std::string(b.begin(), b.end())};
    });
    queue_.Drain();
    EXPECT_TRUE(result);
    return result.value_or(std::pair{ReadStatus::InternalError, std::string()});
  }

  void Save(GameServices& services, const std::string& text) {
    auto [status, game] = Open(services, kSave);
    ASSERT_EQ(status, OpenStatus::Success);
    // Nothing is drained after the commit, yet callers list Versions() or destroy the computer
    // straight away, so the file has to be on disk when this call returns.
    services.CommitSavedGame(game, ToBytes(text), "Saved game at now");
  }

  std::string Load(GameServices& services) {
    // Opens afresh on each load, so a version committed by another computer in the meantime is
    // seen.
    auto [status, game] = Open(services, kSave);
    EXPECT_EQ(status, OpenStatus::Success);
    auto [readStatus, text] = Read(services, game);
    EXPECT_EQ(readStatus, ReadStatus::Success);
    return text;
  }

  std::vector<std::filesystem::path> Versions() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Cloud() / kSave)) {
      files.push_back(entry.path());
    }
    return files;
  }

  TempFolder folder_;
  MainThreadQueue queue_;
};

TEST_F(DesktopGameServicesTest, SignInSucceedsOnlyWithAnAccountAndAfterInitialize) {
  struct Case {
    const char* what;
    std::string account;
    std::optional<GameServicesConfig> config;
    bool signedIn;
    std::string email;
  };
  // The two flags of the configuration are saved games and e-mail. Without the second, sign-in
  // still succeeds but Email() stays empty.
  const Case cases[] = {
      {"account and e-mail requested", kEmail, GameServicesConfig{true, true}, true, kEmail},
      {"e-mail not requested", kEmail, GameServicesConfig{true, false}, true, ""},
      {"no account configured", "", GameServicesConfig{}, false, ""},
      {"not initialised", kEmail, std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesktopGameServicesOptions options;
    options.accountEmail = c.account;
    DesktopGameServices services(queue_, options);
    // Skipped for the "not initialised" case, where SignIn must still answer, with false, and not
    // stay silent.
    if (c.config) services.Initialize(*c.config);
    std::optional<bool> result;
    services.SignIn([&](bool ok) { result = ok; });
    EXPECT_FALSE(result) << "completions never arrive inside the call";
    queue_.Drain();
    EXPECT_EQ(result, c.signedIn);
    EXPECT_EQ(services.IsAuthenticated(), c.signedIn);
    EXPECT_EQ(services.Email(), c.email);
  }
}

TEST_F(DesktopGameServicesTest, CommittedBytesReadBackAfterReopening) {
  const std::string text = R"({"Coins":1234,"LevelsUnlockedS1":7})";
  {
    auto computer = MakeComputer();
    SignIn(*computer->services);
    Save(*computer->services, text);
  }
  // A new instance has no memory of the first, so the text can only come from the cloud folder.
  auto computer = MakeComputer();
  SignIn(*computer->services);
  EXPECT_EQ(Load(*computer->services), text);
  // Reopening and reading must not write a version of their own.
  EXPECT_EQ(Versions().size(), 1u);
}

TEST_F(DesktopGameServicesTest, NameNeverSavedOpensAsAnEmptyGame) {
  auto computer = MakeComputer();
  SignIn(*computer->services);
  EXPECT_EQ(Load(*computer->services), "");
}

TEST_F(DesktopGameServicesTest, MostRecentlySavedVersionWinsAcrossComputers) {
  auto home = MakeComputer(/*clock=*/5'000);
  auto laptop = MakeComputer(/*clock=*/3'000);  // its clock lags
  SignIn(*home->services);
  SignIn(*laptop->services);

  // Both open before either commits, as when two computers play offline: the later time wins,
  // whichever landed last.
  auto [homeStatus, homeGame] = Open(*home->services, kSave);
  auto [laptopStatus, laptopGame] = Open(*laptop->services, kSave);
  home->services->CommitSavedGame(homeGame, ToBytes("home"), "from home");
  laptop->services->CommitSavedGame(laptopGame, ToBytes("laptop"), "from laptop");
  EXPECT_EQ(Load(*laptop->services), "home");

  // A commit made after opening the winner supersedes it, even from the lagging clock.
  Save(*laptop->services, "laptop, later");
  EXPECT_EQ(Load(*home->services), "laptop, later");
}

// A newest version that cannot be read fails the read: handing out an older version instead
// could roll back the progress of the computer that saved the newest one.
TEST_F(DesktopGameServicesTest, AnUnreadableNewestVersionFailsTheReadAndNeverAnOlderOneWins) {
  auto computer = MakeComputer();
  SignIn(*computer->services);
  Save(*computer->services, "good");
  const std::filesystem::path good = Versions().at(0);
  // Kept as raw file bytes, so that the damaged cases can be built from a real version.
  const std::string goodBytes = *eng::ReadWholeFile(good);

  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"garbage", "\x01\x02 not a saved game"},
      {"copy cut short", goodBytes.substr(0, goodBytes.size() - 2)},
      {"huge", goodBytes + std::string(DesktopGameServices::kMaxVersionBytes, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A time a little after the good one's, as a newer version would have.
    char stamp[24];
    // File names begin with the time, padded to 16 digits. stoll stops at the dash after it, so a
    // name starting 0000000000005000- gives 5000 and the bad file is stamped 0000000000005001.
    std::snprintf(stamp, sizeof stamp, "%016lld", std::stoll(good.filename().string()) + 1);
    const auto bad = Cloud() / kSave / (std::string(stamp) + "-newer.save");
    std::ofstream(bad, std::ios::binary) << c.bytes;
    // Made anew for each case, so every kind of damage has to log its own message.
    LogCapture log;
    auto [status, game] = Open(*computer->services, kSave);
    // Opening still succeeds: the damage is reported by the read and not by the open.
    ASSERT_EQ(status, OpenStatus::Success);
    auto [readStatus, text] = Read(*computer->services, game);
    EXPECT_EQ(readStatus, ReadStatus::InternalError);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(log.Contains("skipping unreadable"));
    // Removed so that the next case faces one bad version only, and so that the final load finds
    // the good one as newest again.
    std::filesystem::remove(bad);
  }
  EXPECT_EQ(Load(*computer->services), "good");
}

TEST_F(DesktopGameServicesTest, VersionsDatedInTheFarFutureAreIgnoredAndCommitsStillLand) {
  // A pinned clock makes "far future" exact: the second stamp below, 99999999999 ms, lies more
  // than three years ahead of it.
  auto computer = MakeComputer(/*clock=*/1'000'000);
  SignIn(*computer->services);
  Save(*computer->services, "good");
  // Valid bytes, so nothing but the time in the file name can be the reason for ignoring these
  // versions.
  std::string future = *eng::ReadWholeFile(Versions().at(0));
  // The first is the largest signed 64-bit number, so a commit dated one past it would overflow.
  for (const char* stamp : {"9223372036854775807", "0000099999999999"}) {
    SCOPED_TRACE(stamp);
    std::ofstream(Cloud() / kSave / (std::string(stamp) + "-ffff.save"), std::ios::binary)
        << future;
  }
  LogCapture log;
  EXPECT_EQ(Load(*computer->services), "good");
  EXPECT_TRUE(log.Contains("far future"));
  // The future files are still in the folder. If the commit were dated by the clock but they took
  // part in the choice, this save would never be read back.
  Save(*computer->services, "later");
  EXPECT_EQ(Load(*computer->services), "later") << "a commit is not pinned behind them";
}

TEST_F(DesktopGameServicesTest, OnlyTheNewestVersionsAreKept) {
  auto computer = MakeComputer();
  SignIn(*computer->services);
  // The saves follow each other quickly and may fall within one millisecond, so the order must not
  // depend on the clock alone; "save 6" has to win regardless.
  for (int i = 1; i <= 6; ++i) Save(*computer->services, "save " + std::to_string(i));

  EXPECT_EQ(Versions().size(), DesktopGameServices::kKeptVersions);
  EXPECT_EQ(Load(*computer->services), "save 6");
}

TEST_F(DesktopGameServicesTest, NamesThatCouldLeaveTheCloudFolderAreBadInput) {
  auto computer = MakeComputer();
  SignIn(*computer->services);
  // Besides path separators and dots, the list covers a backslash, a space and an embedded null.
  // That last one needs the explicit length 5, or the string would end after "nul".
  const std::string names[] = {"",
                               "..",
                               "../escape",
                               "a/b",
                               "/abs",
                               ".dot",
                               "back\\up",
                               "with space",
                               std::string("nul\0x", 5),
                               std::string(101, 'n')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto [status, game] = Open(*computer->services, name);
    EXPECT_EQ(status, OpenStatus::BadInput);
    EXPECT_FALSE(game.IsValid());
  }
  // The length limit is inclusive: 100 characters pass, 101 do not.
  EXPECT_EQ(Open(*computer->services, std::string(100, 'n')).first, OpenStatus::Success);
  // "../escape" taken from the cloud folder would land here, in its parent.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "escape"));
}

TEST_F(DesktopGameServicesTest, OpenFailsWhenSignedOutOrSavedGamesAreOff) {
  // Never initialised nor signed in; the sign-in error is the one reported.
  auto signedOut = MakeComputer();
  EXPECT_EQ(Open(*signedOut->services, kSave).first, OpenStatus::AuthenticationError);

  auto savesOff = MakeComputer();
  // SignIn() is not used here because it initialises with the default configuration, under which
  // saved games work.
  savesOff->services->Initialize({/*enableSavedGames=*/false, /*requestEmail=*/true});
  savesOff->services->SignIn([](bool) {});
  queue_.Drain();
  EXPECT_EQ(Open(*savesOff->services, kSave).first, OpenStatus::InternalError);
}

TEST_F(DesktopGameServicesTest, ReadingAHandleFromElsewhereIsBadInput) {
  auto computer = MakeComputer();
  SignIn(*computer->services);
  // The name is a valid one, but nothing has been opened yet, so number 999 cannot belong to a
  // handle this instance gave out.
  EXPECT_EQ(Read(*computer->services, SavedGameHandle(kSave, 999)).first, ReadStatus::BadInput);
  EXPECT_EQ(Read(*computer->services, SavedGameHandle()).first, ReadStatus::BadInput);
}

TEST_F(DesktopGameServicesTest, LeaderboardsKeepTheBestScoreAndShowInTheOverlay) {
  {
    auto computer = MakeComputer();
    SignIn(*computer->services);
    computer->services->ReportScore("coins", 400);
    computer->services->ReportScore("coins", 1500);
    computer->services->ReportScore("coins", 900);
    // Not among the configured boards, yet it is stored and gets its own row below.
    computer->services->ReportScore("weekly", 7);
  }
  // The first computer is gone, so the scores shown from here on were read back from the
  // leaderboard file.
  auto computer = MakeComputer();
  std::vector<GameServicesOverlay> shown;
  computer->services->SetOverlay([&](const GameServicesOverlay& o) { shown.push_back(o); });
  computer->services->ShowAllLeaderboards();
  EXPECT_TRUE(shown.empty()) << "nothing is shown while signed out";

  SignIn(*computer->services);
  computer->services->ShowAllLeaderboards();
  computer->services->ShowLeaderboard("coins");
  computer->services->ShowAchievements();

  // Three calls since signing in and three entries, so the earlier call was dropped and not saved
  // up for later.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].screen, GameServicesScreen::AllLeaderboards);
  ASSERT_EQ(shown[0].rows.size(), 3u);
  EXPECT_EQ(shown[0].rows[0].leaderboardId, "coins");
  // The best of 400, 1500 and 900; the later, lower score did not replace it.
  EXPECT_EQ(shown[0].rows[0].bestScore, 1500);
  EXPECT_EQ(shown[0].rows[1].leaderboardId, "spinner");
  EXPECT_EQ(shown[0].rows[1].bestScore, std::nullopt) << "configured but never scored";
  EXPECT_EQ(shown[0].rows[2].leaderboardId, "weekly");
  EXPECT_EQ(shown[0].rows[2].bestScore, 7);

  EXPECT_EQ(shown[1].screen, GameServicesScreen::Leaderboard);
  ASSERT_EQ(shown[1].rows.size(), 1u);
  EXPECT_EQ(shown[1].rows[0].bestScore, 1500);

  EXPECT_EQ(shown[2].screen, GameServicesScreen::Achievements);
  EXPECT_TRUE(shown[2].rows.empty());
}

TEST_F(DesktopGameServicesTest, ScoresReportedWhileSignedOutAreIgnored) {
  auto computer = MakeComputer();
  computer->services->ReportScore("coins", 10);
  // The file must not even be created, not merely lack the score.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / DesktopGameServices::kLeaderboardFileName));
}

TEST_F(DesktopGameServicesTest, CompletionsForServicesAlreadyGoneAreDropped) {
  auto computer = MakeComputer();
  SignIn(*computer->services);
  bool called = false;
  computer->services->OpenSavedGame(kSave,
                                    [&](OpenStatus, const SavedGameHandle&) { called = true; });
  // Destroyed while the completion is still queued. Draining must then neither touch the dead
  // services nor call back.
  computer.reset();
  queue_.Drain();
  EXPECT_FALSE(called);
}

TEST_F(DesktopGameServicesTest, TheAccountEmailNeverReachesTheConsole) {
  // Set up before the computer is made, so construction and sign-in are covered too.
  LogCapture log;
  auto computer = MakeComputer();
  SignIn(*computer->services);
  Save(*computer->services, "text");
  Load(*computer->services);
  computer->services->ShowAllLeaderboards();
  // Without at least one captured line, the check for the address would pass while proving
  // nothing.
  ASSERT_FALSE(log.Taken().empty());
  EXPECT_FALSE(log.Contains(kEmail));
}

}  // namespace
}  // namespace plat
