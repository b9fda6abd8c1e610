#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/data/Registry.h"
#include "engine/io/PrefStore.h"
#include "game/core/PlayGames.h"
#include "game/core/SaveText.h"
#include "platform/gameservices/FakeGameServices.h"

namespace {

using Delivery = plat::FakeGameServices::Delivery;
using plat::OpenStatus;
using plat::ReadStatus;

constexpr const char* kName = PlayGames::SaveFileName;

plat::Bytes BytesOf(const std::string& text) { return plat::Bytes(text.begin(), text.end()); }

// A whole save text with the members start-up looks at; only a whole text is taken from the
// cloud.
std::string Text(int coins, int sessions) {
  // The text comes from the game's own writer, so a stored or committed text can be compared with
  // it byte for byte.
  CloudVariables p;
  p.Coins(coins);
  p.LevelsUnlockedS1(5);
  p.GameSessions(sessions);
  return SaveText::Write(p);
}

// Finds the copies of unusable saves by the start of their key, because the part after the dash is
// not known to the tests.
std::vector<std::string> KeptAside() {
  return eng::Prefs::KeysWithPrefix(std::string(PlayGames::UnreadableSaveKey) + "-");
}

// The argument is the number of sessions from which the controller signs in by itself.
std::string Scene(int autoSignInAfter = 3) {
  return R"({"objects":[{"name":"Services","components":[{"type":"PlayGames","autoSignInAfter":)" +
         std::to_string(autoSignInAfter) + "}]}]}";
}

// Stands in for the session count of the global start-up, in its creation or its start step.
class SessionCounter : public eng::Component {
 public:
  bool countAtCreation = true;
  bool loadFirst = true;
  void Awake() override {
    if (countAtCreation) Count();
  }
  void Start() override {
    if (!countAtCreation) Count();
  }
  void Count() {
    // Without this load, a count made before the controller exists would land on a profile that
    // the later load replaces, and the session would be lost.
    if (loadFirst) PlayGames::EnsureLocalLoaded();
    CloudVariables* p = CloudVariables::Instance();
    p->GameSessions(p->GameSessions() + 1);
  }
};

// The fixture counts loading completions and collects e-mails through the static events, and gives
// the controller its services before a scene is loaded.
class PlayGamesTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PlayGames::SetServices(&services);
    // The order is coins, spinner, card; the saved scores are expected under these ids in the same
    // order.
    PlayGames::SetLeaderboards({"lb_coins", "lb_spinner", "lb_card"});
    completedId_ = PlayGames::OnLoadingCompleted.Add([this] { ++completed; });
    emailId_ =
        PlayGames::UserEmailReceived.Add([this](const std::string& e) { emails.push_back(e); });
  }
  void TearDown() override {
    // Both handlers capture this fixture and the events are static, so a handler left behind would
    // be called on a destroyed object by a later test.
    PlayGames::OnLoadingCompleted.Remove(completedId_);
    PlayGames::UserEmailReceived.Remove(emailId_);
    CoreTest::TearDown();
  }

  void Start(int autoSignInAfter = 3) {
    // Loading the text runs the creation step, which reads the local copy; the step after it runs
    // the start, which may sign in.
    ASSERT_TRUE(host.LoadText(Scene(autoSignInAfter))) << host.errors()[0];
    host.Step(1);
  }
  std::string Stored() { return eng::Prefs::GetString(kName); }

  plat::FakeGameServices services;
  int completed = 0;
  std::vector<std::string> emails;

 private:
  eng::Event<>::Id completedId_ = 0;
  eng::Event<const std::string&>::Id emailId_ = 0;
};

TEST_F(PlayGamesTest, FirstStartMakesANewProfileAndStoresNothing) {
  Start();
  const CloudVariables& p = Profile();
  EXPECT_EQ(p.Coins(), 400);
  EXPECT_EQ(p.SpinsQuantity(), 1);
  EXPECT_EQ(p.CardsQuantity(), 1);
  EXPECT_EQ(p.SoundVolume(), 1.f);
  EXPECT_EQ(p.MusicVolume(), 1.f);
  EXPECT_EQ(p.LevelsUnlockedS1(), 1);
  EXPECT_EQ(p.LevelsUnlockedS6(), 1);
  EXPECT_EQ(p.GameSessions(), 0);
  EXPECT_FALSE(eng::Prefs::HasKey(kName));
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(services.Calls().empty());
}

TEST_F(PlayGamesTest, FewSessionsLoadTheLocalCopyWithoutContactingTheServices) {
  // Two sessions are one short of the default threshold of 3, so the start completes from the
  // local copy alone.
  eng::Prefs::SetString(kName, Text(750, 2));
  Start();
  EXPECT_EQ(Profile().Coins(), 750);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(services.Calls().empty());
}

TEST_F(PlayGamesTest, SceneHandlersHearLoadingCompletedFirst) {
  std::vector<std::string> order;
  ASSERT_TRUE(host.LoadText(Scene())) << host.errors()[0];
  // The instance exists once the text is loaded, but it completes only in the next step, so there
  // is still time to attach both handlers in between.
  PlayGames::Instance()->onLoadingCompleted.AddListener(
      [&](const eng::Value&) { order.push_back("scene"); });
  auto id = PlayGames::OnLoadingCompleted.Add([&] { order.push_back("subscriber"); });
  host.Step(1);
  PlayGames::OnLoadingCompleted.Remove(id);
  EXPECT_EQ(order, (std::vector<std::string>{"scene", "subscriber"}));
}

TEST_F(PlayGamesTest, SignedInTheCloudCopyReplacesTheLocalOne) {
  // The local copy is richer on purpose: the cloud copy wins although it has fewer coins. No sync
  // marks are stored here, so nothing says that the local copy holds unsent changes.
  eng::Prefs::SetString(kName, Text(9000, 5));
  const std::string cloud = Text(120, 5);
  services.SetReadResult(ReadStatus::Success, BytesOf(cloud));
  Start();

  EXPECT_EQ(Profile().Coins(), 120);
  EXPECT_EQ(Stored(), cloud);
  EXPECT_EQ(completed, 1);
  // The exact list also shows that taking the cloud copy commits nothing back.
  EXPECT_EQ(services.Calls(),
            (std::vector<std::string>{"Initialize()", "SignIn()",
                                      std::string("OpenSavedGame(") + kName + ")",
                                      std::string("ReadSavedGame(") + kName + ")"}));
  ASSERT_EQ(services.Initializations().size(), 1u);
  EXPECT_TRUE(services.Initializations()[0].enableSavedGames);
  EXPECT_TRUE(services.Initializations()[0].requestEmail);
  EXPECT_EQ(emails, std::vector<std::string>{"player@example.test"});
}

// One way for the cloud copy to be unusable: the open fails, the read fails, or both succeed with
// bytes that are no profile.
struct CloudFailure {
  const char* name;
  OpenStatus open;
  ReadStatus read;
  std::string bytes;
};

TEST_F(PlayGamesTest, AnUnusableCloudCopyLeavesTheLocalOne) {
  const std::vector<CloudFailure> cases = {
      {"open timed out", OpenStatus::Timeout, ReadStatus::Success, Text(1, 5)},
      {"open refused", OpenStatus::AuthenticationError, ReadStatus::Success, Text(1, 5)},
      {"read failed", OpenStatus::Success, ReadStatus::InternalError, Text(1, 5)},
      {"cloud copy empty", OpenStatus::Success, ReadStatus::Success, ""},
      {"cloud copy cut short", OpenStatus::Success, ReadStatus::Success, R"({"Coins":1,"Game)"},
      {"cloud copy not an object", OpenStatus::Success, ReadStatus::Success, "[1]"},
      {"cloud copy not text", OpenStatus::Success, ReadStatus::Success, "\xff\xfe{}"},
  };
  const std::string local = Text(9000, 5);
  for (const CloudFailure& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Prefs::SetString(kName, local);
    services.SetOpenStatus(c.open);
    services.SetReadResult(c.read, BytesOf(c.bytes));
    // An earlier case leaves the services signed in, so this is reset to make each case go through
    // the sign-in again.
    services.SetAuthenticated(false);
    completed = 0;
    {
      eng::Host fresh;
      ASSERT_TRUE(fresh.LoadText(Scene())) << fresh.errors()[0];
      fresh.Step(1);
      EXPECT_EQ(CloudVariables::Instance()->Coins(), 9000);
    }
    EXPECT_EQ(Stored(), local) << "the local copy is never replaced by an unusable one";
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(PlayGamesTest, UnsupportedServicesAreNeverAsked) {
  // Five sessions would normally lead to a sign-in, so the empty list of calls is due to the
  // missing support alone.
  eng::Prefs::SetString(kName, Text(750, 5));
  services.SetSupported(false);
  Start();
  EXPECT_EQ(Profile().Coins(), 750);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(services.Calls().empty());
}

TEST_F(PlayGamesTest, RefusedSignInCompletesWithTheLocalCopy) {
  eng::Prefs::SetString(kName, Text(750, 5));
  services.SetSignInResult(false);
  Start();
  EXPECT_EQ(Profile().Coins(), 750);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(services.Calls(), (std::vector<std::string>{"Initialize()", "SignIn()"}));
  // The e-mail event is raised on a refusal too, with an empty text, so its listeners have to cope
  // with that.
  EXPECT_EQ(emails, std::vector<std::string>{""});
}

TEST_F(PlayGamesTest, SaveSignedOutWritesOnlyTheLocalCopy) {
  Start();
  Profile().Coins(55);
  PlayGames::Instance()->SaveGameStatus();
  EXPECT_EQ(Stored(), PlayGames::GameDataToString());
  EXPECT_NE(Stored().find(R"("Coins":55,)"), std::string::npos);
  EXPECT_TRUE(services.Calls().empty());
  EXPECT_EQ(completed, 1) << "a save never completes a loading";
}

TEST_F(PlayGamesTest, SaveSignedInWritesStoreThenCloudAndThreeScores) {
  eng::Prefs::SetString(kName, Text(10, 5));
  // The cloud holds the same text as the local copy, so the start settles without a difference and
  // the save below is the first change.
  services.SetReadResult(ReadStatus::Success, BytesOf(Text(10, 5)));
  Start();
  ASSERT_TRUE(services.IsAuthenticated());
  // Delivery is held only from here on, so that sign-in and the first read have finished and just
  // the save's open stays pending.
  services.SetDelivery(Delivery::Held);

  Profile().Coins(300);
  Profile().CoinsEarnedBySpinner(40);
  Profile().CoinsEarnedByCard(25);
  PlayGames::Instance()->SaveGameStatus();
  EXPECT_NE(Stored().find(R"("Coins":300,)"), std::string::npos) << "the store is written at once";
  EXPECT_TRUE(services.Commits().empty());
  // The scores go out at once and do not wait for the cloud, so they carry 300 although the commit
  // later holds 301.
  ASSERT_EQ(services.Scores().size(), 3u);
  EXPECT_EQ(services.Scores()[0].leaderboardId, "lb_coins");
  EXPECT_EQ(services.Scores()[0].score, 300);
  EXPECT_EQ(services.Scores()[1].leaderboardId, "lb_spinner");
  EXPECT_EQ(services.Scores()[1].score, 40);
  EXPECT_EQ(services.Scores()[2].leaderboardId, "lb_card");
  EXPECT_EQ(services.Scores()[2].score, 25);

  Profile().Coins(301);  // the cloud text is built when the open completes
  services.ReleaseAll();
  ASSERT_EQ(services.Commits().size(), 1u);
  EXPECT_EQ(services.Commits()[0].name, kName);
  EXPECT_EQ(services.Commits()[0].bytes, BytesOf(PlayGames::GameDataToString()));
  // A search from position 0 that finds the text at 0 means "begins with"; the time that follows
  // changes from run to run and is only checked to be there.
  EXPECT_EQ(services.Commits()[0].description.rfind("Saved game at ", 0), 0u);
  EXPECT_GT(services.Commits()[0].description.size(), std::string("Saved game at ").size());
  EXPECT_EQ(completed, 1);
}

TEST_F(PlayGamesTest, SaveWhileTheCloudReadIsPendingKeepsItsLoadingCompletion) {
  eng::Prefs::SetString(kName, Text(10, 5));
  services.SetReadResult(ReadStatus::Success, BytesOf(Text(120, 5)));
  services.SetDelivery(Delivery::Held);
  Start();
  ASSERT_TRUE(services.ReleaseNext());  // sign-in done; the read's open is pending
  ASSERT_EQ(services.PendingCount(), 1u);

  // Both the load and the save open the same saved game. The save must neither take over the
  // completion of the load nor raise one of its own, and its commit still has to go out.
  PlayGames::Instance()->SaveGameStatus();
  services.ReleaseAll();

  EXPECT_EQ(completed, 1);
  EXPECT_EQ(services.Commits().size(), 1u);
  // The pending read still takes effect after the save, so the profile ends with the cloud's 120
  // coins.
  EXPECT_EQ(Profile().Coins(), 120);
}

TEST_F(PlayGamesTest, CompletionsArrivingAfterTheWorldIsGoneAreDropped) {
  services.SetDelivery(Delivery::Held);
  eng::Prefs::SetString(kName, Text(10, 5));
  {
    eng::Host gone;
    ASSERT_TRUE(gone.LoadText(Scene())) << gone.errors()[0];
    gone.Step(1);
    // The one pending answer is the sign-in, which belongs to a controller that is destroyed at
    // the end of this block.
    ASSERT_EQ(services.PendingCount(), 1u);
  }
  services.ReleaseAll();
  // A late answer has to notice that its controller is gone: neither a completion nor an e-mail
  // may be reported for it.
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(emails.empty());
}

// Ties a button handler to the screen it must open. An empty leaderboard id stands for screens
// that are not about one board.
struct ShowCase {
  const char* name;
  void (PlayGames::*show)();
  plat::GameServicesScreen screen;
  const char* leaderboardId;
};

const std::vector<ShowCase> kShowCases = {
    {"ShowLeaderBoard", &PlayGames::ShowLeaderBoard, plat::GameServicesScreen::AllLeaderboards, ""},
    {"ShowSpinnerLeaderBoard", &PlayGames::ShowSpinnerLeaderBoard,
     plat::GameServicesScreen::Leaderboard, "lb_spinner"},
    {"ShowCardLeaderBoard", &PlayGames::ShowCardLeaderBoard, plat::GameServicesScreen::Leaderboard,
     "lb_card"},
    {"ShowAchievement", &PlayGames::ShowAchievement, plat::GameServicesScreen::Achievements, ""},
};

TEST_F(PlayGamesTest, ShowButtonsSignedOutSignInLoadAndThenOpenTheScreen) {
  // The cloud text has no sessions, so a sign-in can only come from the button and not from the
  // session count.
  const std::string cloud = Text(120, 0);
  for (const ShowCase& c : kShowCases) {
    SCOPED_TRACE(c.name);
    // New services for each case start signed out and with empty lists of calls and screens. They
    // are declared before the host, so they outlive the controller that uses them.
    plat::FakeGameServices fresh;
    fresh.SetReadResult(ReadStatus::Success, BytesOf(cloud));
    PlayGames::SetServices(&fresh);
    completed = 0;
    eng::Host h;
    ASSERT_TRUE(h.LoadText(Scene())) << h.errors()[0];
    h.Step(1);
    // The first completion is the plain local start; the press below adds the second.
    ASSERT_EQ(completed, 1);

    (PlayGames::Instance()->*c.show)();
    EXPECT_EQ(completed, 2) << "a sign-in from a button is a new loading attempt";
    EXPECT_EQ(CloudVariables::Instance()->Coins(), 120);
    EXPECT_EQ(Stored(), cloud);
    ASSERT_EQ(fresh.Screens().size(), 1u) << "the first press opens the screen once signed in";
    EXPECT_EQ(fresh.Screens()[0].screen, c.screen);
    EXPECT_EQ(fresh.Screens()[0].leaderboardId, c.leaderboardId);
    // The cloud copy was read before the screen opened.
    auto calls = fresh.Calls();
    auto read = std::find_if(calls.begin(), calls.end(),
                             [](const std::string& call) { return call.rfind("Read", 0) == 0; });
    auto shown = std::find_if(calls.begin(), calls.end(),
                              [](const std::string& call) { return call.rfind("Show", 0) == 0; });
    // Opening the screen before the read would show it while the profile is still the old one.
    EXPECT_LT(read, shown);

    (PlayGames::Instance()->*c.show)();
    // Once signed in, a press opens the screen directly, without another load, so the completions
    // stay at 2.
    EXPECT_EQ(fresh.Screens().size(), 2u);
    EXPECT_EQ(completed, 2);
    // These services are destroyed at the end of the pass, so the static pointer to them has to be
    // cleared first.
    PlayGames::SetServices(nullptr);
    // The press stored the cloud copy locally; left in place, it would be what the next case
    // starts from.
    eng::Prefs::DeleteKey(kName);
  }
}

TEST_F(PlayGamesTest, ARefusedSignInOpensNoScreenNowOrLater) {
  plat::FakeGameServices refusing;
  refusing.SetSignInResult(false);
  PlayGames::SetServices(&refusing);
  eng::Host h;
  ASSERT_TRUE(h.LoadText(Scene())) << h.errors()[0];
  h.Step(1);
  // The refusal has to drop the wish for a screen. If it were kept, the accepted sign-in below
  // would open a leaderboard nobody asked for any more.
  PlayGames::Instance()->ShowLeaderBoard();
  EXPECT_TRUE(refusing.Screens().empty());
  refusing.SetSignInResult(true);
  PlayGames::Instance()->InitializeAndLoad();  // a later sign-in of its own
  EXPECT_TRUE(refusing.Screens().empty());
  PlayGames::SetServices(nullptr);
}

TEST_F(PlayGamesTest, AnUnreadableLocalCopyIsKeptAsideNotOverwritten) {
  // The text breaks off inside a member name, so it cannot be read, and the 8800 coins must not be
  // picked out of it.
  const std::string damaged = R"({"Coins":8800,"LevelsUnl)";
  eng::Prefs::SetString(kName, damaged);
  Start();
  // An unreadable copy gives the 400 coins of a new profile.
  EXPECT_EQ(Profile().Coins(), 400);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Stored(), damaged) << "nothing is written before the first save";
  ASSERT_EQ(KeptAside().size(), 1u);
  EXPECT_EQ(eng::Prefs::GetString(KeptAside()[0]), damaged);

  PlayGames::Instance()->SaveGameStatus();
  EXPECT_EQ(Stored(), PlayGames::GameDataToString());
  // The save replaces the damaged text under the main key, but the copy set aside stays as it was
  // and no second one is made.
  ASSERT_EQ(KeptAside().size(), 1u);
  EXPECT_EQ(eng::Prefs::GetString(KeptAside()[0]), damaged);
}

TEST_F(PlayGamesTest, TheSessionCountLandsOnTheLoadedProfile) {
  // The registry outlives a single test, so the type is added only if it is not there yet.
  if (!eng::Registry::Get().Find("SessionCounter"))
    eng::Registry::Get()
        .Type<SessionCounter>("SessionCounter")
        .field("countAtCreation", &SessionCounter::countAtCreation)
        .field("loadFirst", &SessionCounter::loadFirst);
  auto with = [](bool atCreation, bool loadFirst = true) {
    return std::string(R"({"name":"Counter","components":[{"type":"SessionCounter",)") +
           R"("countAtCreation":)" + (atCreation ? "true" : "false") + R"(,"loadFirst":)" +
           (loadFirst ? "true" : "false") + "}]}";
  };
  const std::string controller = R"({"name":"Services","components":[{"type":"PlayGames"}]})";
  struct Order {
    const char* name;
    std::string objects;
  };
  // The counter is placed before and after the controller and counts in either step. Together the
  // rows show that the load comes first whichever object asks for it.
  const std::vector<Order> orders = {
      {"counted at creation, before the controller", with(true) + "," + controller},
      {"counted at creation, after the controller", controller + "," + with(true)},
      {"counted at start, before the controller", with(false) + "," + controller},
      // The controller's own creation step loads before any start.
      {"counted at start without asking for the load", with(false, false) + "," + controller},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    eng::Prefs::SetString(kName, Text(10, 1));  // below the sign-in threshold
    eng::Host h;
    ASSERT_TRUE(h.LoadText(R"({"objects":[)" + o.objects + "]}")) << h.errors()[0];
    h.Step(2);
    // One stored session plus this one makes 2. A count lost to a later load would leave 1, and a
    // load that never happened would show in the coins.
    EXPECT_EQ(CloudVariables::Instance()->GameSessions(), 2);
    EXPECT_EQ(CloudVariables::Instance()->Coins(), 10);
  }
}

TEST_F(PlayGamesTest, ALaterSceneCopyNeitherReloadsNorCompletesAgain) {
  eng::Prefs::SetString(kName, Text(10, 1));
  Start();
  Profile().Coins(77);  // changed in memory, not saved
  ASSERT_TRUE(host.LoadText(Scene())) << host.errors()[0];
  host.Step(1);
  // A reload would bring back the stored 10, so 77 shows that the second controller left the
  // running profile alone.
  EXPECT_EQ(Profile().Coins(), 77);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(host.world().FindObjectsOfType<PlayGames>().size(), 1u);
}

}  // namespace

namespace {

// Signed in, with a local text marked as saved after its last commit to the cloud landed (or not).
class CloudSyncTest : public PlayGamesTest {
 protected:
  // Sets the three values that decide a conflict: the local text, whether its last commit landed,
  // and the cloud text it was based on.
  void StoreLocal(const std::string& text, bool synced, const std::string& cloudBase) {
    eng::Prefs::SetString(kName, text);
    eng::Prefs::SetInt(PlayGames::CloudSyncedKey, synced ? 1 : 0);
    eng::Prefs::SetString(PlayGames::CloudBaseKey, cloudBase);
  }
};

TEST_F(CloudSyncTest, ALocalSaveTheCloudNeverGotIsSentUpInsteadOfReplaced) {
  const std::string cloud = Text(100, 5);
  // The local copy is unsent and the cloud still equals the base, so only the local side has moved
  // on and sending it up loses nothing.
  StoreLocal(Text(900, 5), /*synced=*/false, /*cloudBase=*/cloud);
  services.SetReadResult(ReadStatus::Success, BytesOf(cloud));
  Start();

  EXPECT_EQ(Profile().Coins(), 900);
  EXPECT_EQ(Stored(), Text(900, 5));
  ASSERT_EQ(services.Commits().size(), 1u) << "the newer local copy is pushed";
  EXPECT_EQ(services.Commits()[0].bytes, BytesOf(PlayGames::GameDataToString()));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(eng::Prefs::GetInt(PlayGames::CloudSyncedKey, -1), 1) << "the commit landed";
}

TEST_F(CloudSyncTest, ASyncedLocalCopyTakesTheCloudsNewerOne) {
  // The local copy has been sent, so a different cloud text can only be newer and is taken without
  // a commit.
  StoreLocal(Text(100, 5), /*synced=*/true, /*cloudBase=*/Text(100, 5));
  services.SetReadResult(ReadStatus::Success, BytesOf(Text(700, 6)));
  Start();
  EXPECT_EQ(Profile().Coins(), 700);
  EXPECT_EQ(Stored(), Text(700, 6));
  EXPECT_TRUE(services.Commits().empty());
}

TEST_F(CloudSyncTest, WhenBothChangedTheCloudWinsAndTheLocalCopyIsKeptAside) {
  // The local copy is unsent and the cloud no longer equals the base, so both sides have moved on.
  // One of them has to give way, and its text is kept under a separate key.
  StoreLocal(Text(900, 5), /*synced=*/false, /*cloudBase=*/Text(100, 5));
  services.SetReadResult(ReadStatus::Success, BytesOf(Text(700, 6)));
  Start();
  EXPECT_EQ(Profile().Coins(), 700);
  ASSERT_EQ(KeptAside().size(), 1u);
  EXPECT_EQ(eng::Prefs::GetString(KeptAside()[0]), Text(900, 5));
}

TEST_F(CloudSyncTest, ACloudCopyThatIsNoWholeProfileIsNeverTaken) {
  std::string whole = Text(120, 5);
  std::string coinr = whole;
  coinr.replace(coinr.find("\"Coins\""), 7, "\"Coinr\"");
  // An empty object, a single member, one renamed member, and a whole text behind 2 << 20 =
  // 2,097,152 spaces, which is refused for its length although its content is good. The renaming
  // keeps the length, so only the name differs.
  const std::string cases[] = {"{}", R"({"Coins":5})", coinr, std::string(2 << 20, ' ') + whole};
  for (const std::string& cloud : cases) {
    // The trace is cut to 40 characters because the last case is over two million long.
    SCOPED_TRACE(cloud.substr(0, 40));
    // Marked as synced, the local copy would give way to a usable cloud text, so keeping 9000 is
    // due to the check of the text itself.
    StoreLocal(Text(9000, 5), /*synced=*/true, Text(9000, 5));
    services.SetReadResult(ReadStatus::Success, BytesOf(cloud));
    eng::Host fresh;
    ASSERT_TRUE(fresh.LoadText(Scene())) << fresh.errors()[0];
    fresh.Step(1);
    EXPECT_EQ(CloudVariables::Instance()->Coins(), 9000);
    EXPECT_EQ(Stored(), Text(9000, 5));
  }
}

TEST_F(CloudSyncTest, EverySaveMarksTheLocalCopyUntilItsCommitLands) {
  StoreLocal(Text(10, 5), /*synced=*/true, Text(10, 5));
  services.SetReadResult(ReadStatus::Success, BytesOf(Text(10, 5)));
  Start();
  services.SetDelivery(Delivery::Held);
  Profile().Coins(50);
  PlayGames::Instance()->SaveGameStatus();
  // The mark is cleared when the save is made and not when the commit fails, so a program that
  // ends in between still knows that its copy was not sent.
  EXPECT_EQ(eng::Prefs::GetInt(PlayGames::CloudSyncedKey, -1), 0);
  services.ReleaseAll();
  EXPECT_EQ(eng::Prefs::GetInt(PlayGames::CloudSyncedKey, -1), 1);

  services.SetCommitResult(false);
  Profile().Coins(60);
  PlayGames::Instance()->SaveGameStatus();
  services.ReleaseAll();
  // The mark stays at 0, so the next start can still tell that the 60 coins have not reached the
  // cloud.
  EXPECT_EQ(eng::Prefs::GetInt(PlayGames::CloudSyncedKey, -1), 0) << "a failed commit";
}

// Whatever is under the save key that is not a whole profile text is kept, as it is, before the
// first save replaces it.
TEST_F(PlayGamesTest, ValuesThatAreNoWholeProfileAreKeptAsTheyAreBeforeASaveReplacesThem) {
  std::string coinr = Text(5000, 5);
  coinr.replace(coinr.find("\"Coins\""), 7, "\"Coinr\"");
  struct Case {
    const char* what;
    std::function<void()> store;
    eng::PrefStore::ValueKind kind;
    int coins;  // after the load
  };
  // Being kept aside does not mean being ignored. The integer is no text and gives a new profile
  // with 400 coins; the damaged name is read, but its coins are missing and come out as 0; the
  // unknown member is skipped and the 300 coins are used.
  const Case cases[] = {
      {"an integer", [] { eng::Prefs::SetInt(kName, 42); }, eng::PrefStore::ValueKind::Int, 400},
      {"one damaged member name", [&] { eng::Prefs::SetString(kName, coinr); },
       eng::PrefStore::ValueKind::Text, 0},
      {"an unknown member",
       [&] {
         // Cuts off the closing brace and adds one more member before closing the object again, so
         // the text stays well formed.
         std::string t = Text(300, 5);
         eng::Prefs::SetString(kName, t.substr(0, t.size() - 1) + R"(,"Gems":3})");
       },
       eng::PrefStore::ValueKind::Text, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies from the previous case would spoil the count of one below. KeptAside returns its own
    // list, so keys can be deleted while going through it.
    for (const std::string& key : KeptAside()) eng::Prefs::DeleteKey(key);
    c.store();
    {
      eng::Host fresh;
      ASSERT_TRUE(fresh.LoadText(Scene())) << fresh.errors()[0];
      fresh.Step(1);
      EXPECT_EQ(CloudVariables::Instance()->Coins(), c.coins);
      ASSERT_EQ(KeptAside().size(), 1u);
      // The copy keeps its kind as well as its content: the integer stays an integer and is not
      // turned into text.
      EXPECT_EQ(eng::Prefs::KindOf(KeptAside()[0]), c.kind);
      // This save puts a whole profile under the main key, which is why the second start below has
      // nothing more to set aside.
      PlayGames::Instance()->SaveGameStatus();
    }
    {
      eng::Host again;  // a second start of the saved profile keeps nothing more
      ASSERT_TRUE(again.LoadText(Scene())) << again.errors()[0];
      again.Step(1);
      EXPECT_EQ(KeptAside().size(), 1u);
    }
  }
}

}  // namespace
