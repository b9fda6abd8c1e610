#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "BootTestSupport.h"
#include "engine/data/Registry.h"
#include "engine/io/PrefStore.h"

namespace {

using boottest::Controller;
using boottest::kManager;
using boottest::SaveText;
using boottest::SceneOf;

constexpr const char* kSaveKey = PlayGames::SaveFileName;
constexpr const char* kLowKey = GlobalGameManager::LowCoinsOpenedKey;

// StartHome begins a run in the home scene and Go changes scene within that same run, which is how
// the tests tell a first opening from a return.
class GlobalGameManagerTest : public boottest::BootTest {
 protected:
  // Home (0), a level (1) and the mini-games scene (2); the managers sit in the home scene and
  // survive the changes.
  void StartHome(int coins) {
    // The save text has to be in place before the scene opens, because the controller reads it
    // while the scene is being created.
    eng::Prefs::SetString(kSaveKey, SaveText(coins, 0));
    SetScenes({{"Home", SceneOf({kManager, Controller()})},
               {"S1L1", SceneOf({})},
               {"MiniGames", SceneOf({})}});
    Open(0);
    host->Step(1);
  }
  void Go(int buildIndex) {
    world().LoadScene(buildIndex);
    host->Step(1);
  }
};

TEST_F(GlobalGameManagerTest, StartUpStartsAnalyticsAndAdvertsAndCapsTheFrameRate) {
  // Starting from 60 shows that the 30 expected below was set by start-up and was not there
  // already.
  eng::Application::targetFrameRate(60);
  StartHome(1000);
  EXPECT_EQ(analytics.InitializeCount(), 1);
  EXPECT_EQ(advertising.InitializeCount(), 1);
  EXPECT_EQ(eng::Application::targetFrameRate(), 30);
  EXPECT_TRUE(analytics.Events().empty()) << "start-up itself sends no analytics event";

  // A later scene that brings its own manager starts nothing again.
  SetScenes({{"Home", SceneOf({kManager, Controller()})}});
  Open(0);
  host->Step(2);
  EXPECT_EQ(analytics.InitializeCount(), 1);
  EXPECT_EQ(advertising.InitializeCount(), 1);
}

TEST_F(GlobalGameManagerTest, AdvertsReadyIsRaisedWhenTheSdkReports) {
  int raised = 0;
  auto id = GlobalGameManager::OnMobileAdsInitialized.Add([&] { ++raised; });
  StartHome(1000);
  EXPECT_EQ(raised, 0) << "not before the SDK has finished";
  advertising.CompleteInitialize();
  EXPECT_EQ(raised, 1);
  // The handler captures a local variable and the event is static, so it has to be removed before
  // this test returns.
  GlobalGameManager::OnMobileAdsInitialized.Remove(id);
  advertising.CompleteInitialize();  // nobody listening: nothing to raise, nothing breaks
  EXPECT_EQ(raised, 1);
}

TEST_F(GlobalGameManagerTest, TheSessionIsCountedOnTheLoadedProfileBeforeSignInIsDecided) {
  struct Case {
    const char* name;
    std::optional<int> storedSessions;  // none: first start on this device
    bool managerFirst;
    int sessionsAfter;
    bool signsIn;  // autoSignInAfter is 3
  };
  // The count is raised first and compared with the threshold afterwards: two stored sessions
  // become 3 and sign in, one becomes 2 and does not. The rows with the controller first check
  // that the order of objects in the scene makes no difference.
  const std::vector<Case> cases = {
      {"first start", std::nullopt, true, 1, false},
      {"second start", 1, true, 2, false},
      {"third start reaches the threshold", 2, true, 3, true},
      {"third start, controller first in the scene", 2, false, 3, true},
      {"second start, controller first in the scene", 1, false, 2, false},
      {"long-time player", 9, false, 10, true},
  };
  gameServices.SetSignInResult(false);  // no cloud read to replace the profile afterwards
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Prefs::DeleteAll();
    if (c.storedSessions) eng::Prefs::SetString(kSaveKey, SaveText(777, *c.storedSessions));
    // The list of initializations keeps growing over the cases, so its growth is compared and not
    // its length.
    const size_t signInsBefore = gameServices.Initializations().size();
    {
      // The host has its own block so that the run is over, with its teardown, before the stored
      // text is checked below.
      eng::Host run;
      ASSERT_TRUE(run.LoadText(c.managerFirst ? SceneOf({kManager, Controller(3)})
                                              : SceneOf({Controller(3), kManager})))
          << run.errors()[0];
      run.Step(2);
      const CloudVariables& p = *CloudVariables::Instance();
      EXPECT_EQ(p.GameSessions(), c.sessionsAfter);
      // A new profile holds 400 coins, so 777 together with the raised count shows that the text
      // was loaded first and the session added on top.
      EXPECT_EQ(p.Coins(), c.storedSessions ? 777 : 400) << "the load did not overwrite";
    }
    EXPECT_EQ(gameServices.Initializations().size() - signInsBefore, c.signsIn ? 1u : 0u);
    // Counting does not save: the stored text is untouched until the next save.
    if (c.storedSessions)
      EXPECT_EQ(eng::Prefs::GetString(kSaveKey), SaveText(777, *c.storedSessions));
    else
      EXPECT_FALSE(eng::Prefs::HasKey(kSaveKey));
  }
}

TEST_F(GlobalGameManagerTest, BeforeSignInTheIdentityIsTheDeviceIdAtTheConfiguredDomain) {
  StartHome(1000);
  const std::string email = GlobalGameManager::UserEmail();
  // The local part has to be exactly 32 lowercase hexadecimal digits. On a mismatch this message
  // gives the length and leaves the identity itself out.
  EXPECT_TRUE(std::regex_match(email, std::regex("[0-9a-f]{32}@players\\.example\\.test")))
      << "got an identity of " << email.size() << " characters";
  EXPECT_EQ(email, eng::Prefs::GetString(GlobalGameManager::DeviceIdKey) + "@" + boottest::kDomain);
  EXPECT_FALSE(ConsoleMentions(eng::Prefs::GetString(GlobalGameManager::DeviceIdKey)))
      << "the identity is never written to the console";
}

TEST_F(GlobalGameManagerTest, TheDeviceIdentityOutlivesTheRunButNotTheDevice) {
  namespace fs = std::filesystem;
  const fs::path device = fs::path(::testing::TempDir()) / "tavrolo-boot-device-a";
  const fs::path other = fs::path(::testing::TempDir()) / "tavrolo-boot-device-b";
  // Folders left behind by an aborted run could bring an old identity along, so both devices start
  // out empty.
  fs::remove_all(device);
  fs::remove_all(other);
  fs::create_directories(device);
  fs::create_directories(other);

  eng::Prefs::Replace(eng::PrefStore::OpenInFolder(device));
  const std::string first = GlobalGameManager::UserEmail();

  GlobalGameManager::ResetRunState();  // the program quits and starts again
  // The store is opened afresh from the same folder, so an equal identity has to have come back
  // from disk.
  eng::Prefs::Replace(eng::PrefStore::OpenInFolder(device));
  EXPECT_EQ(GlobalGameManager::UserEmail(), first);

  GlobalGameManager::ResetRunState();
  eng::Prefs::Replace(eng::PrefStore::OpenInFolder(other));
  EXPECT_NE(GlobalGameManager::UserEmail(), first);

  // The store in memory goes back in before the folders are deleted, so the preferences no longer
  // use a folder that is about to vanish.
  eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
  fs::remove_all(device);
  fs::remove_all(other);
}

TEST_F(GlobalGameManagerTest, SignInHandsOverTheEmailAndAnEmptyOneIsIgnored) {
  // Five stored sessions are well past the threshold of 3, so the start itself already attempts a
  // sign-in.
  eng::Prefs::SetString(kSaveKey, SaveText(1000, 5));
  SetScenes({{"Home", SceneOf({kManager, Controller(3)})}});

  gameServices.SetSignInResult(false);  // refused: the e-mail handed over is empty
  Open(0);
  host->Step(1);
  const std::string deviceIdentity = GlobalGameManager::UserEmail();
  EXPECT_NE(deviceIdentity.find(std::string("@") + boottest::kDomain), std::string::npos);

  gameServices.SetSignInResult(true);
  gameServices.SetEmail("driver@example.test");
  // The second attempt runs on the same controller and is accepted, so its e-mail replaces the
  // device identity.
  PlayGames::Instance()->InitializeAndLoad();
  EXPECT_EQ(GlobalGameManager::UserEmail(), "driver@example.test");

  // An empty e-mail is tried by both routes, the direct setter and the event that sign-in raises;
  // neither may wipe the known address.
  GlobalGameManager::UserEmail("");
  PlayGames::UserEmailReceived.Invoke("");
  EXPECT_EQ(GlobalGameManager::UserEmail(), "driver@example.test");
  EXPECT_FALSE(ConsoleMentions("driver@example.test"));
  EXPECT_TRUE(analytics.Events().empty());
}

TEST_F(GlobalGameManagerTest, APoorReturnHomeOffersCoinsUpTo500) {
  struct Case {
    int coins;
    bool offered;
  };
  // The limit is inclusive: 500 coins still get an offer and 501 do not.
  for (const Case& c : std::vector<Case>{{0, true}, {499, true}, {500, true}, {501, false}}) {
    SCOPED_TRACE(c.coins);
    // The stored turn and the recorded alerts would carry over from the previous case, so both are
    // cleared before the new run begins.
    eng::Prefs::DeleteAll();
    alerts.clear();
    NewRun();
    StartHome(c.coins);
    Go(1);
    Go(0);
    EXPECT_EQ(alerts.size(), c.offered ? 1u : 0u);
    EXPECT_EQ(eng::Prefs::HasKey(kLowKey), c.offered) << "nothing offered, nothing stored";
  }
}

TEST_F(GlobalGameManagerTest, TheTwoOffersTakeTurnsOnSuccessivePoorReturnsHome) {
  StartHome(100);
  EXPECT_TRUE(alerts.empty()) << "the home scene the game opens in is not checked";
  std::vector<int> stored;
  // Traced through: the first return offers "low" and stores 1, the second offers "free" and
  // stores 0, the third is back at "low" and 1.
  for (int i = 0; i < 3; ++i) {
    Go(1);
    Go(2);  // other scenes neither offer nor change the turn
    Go(0);
    // The default of -1 keeps a missing key apart from a stored 0.
    stored.push_back(eng::Prefs::GetInt(kLowKey, -1));
  }
  EXPECT_EQ(alerts, (std::vector<std::string>{"low", "free", "low"}));
  EXPECT_EQ(stored, (std::vector<int>{1, 0, 1}));
}

TEST_F(GlobalGameManagerTest, TheTurnIsKeptFromTheLastRun) {
  eng::Prefs::SetInt(kLowKey, 1);  // the last run ended on the low-coins offer
  StartHome(100);
  Go(1);
  Go(0);
  // Without the stored turn the first offer of a run would be "low".
  EXPECT_EQ(alerts, std::vector<std::string>{"free"});
  EXPECT_EQ(eng::Prefs::GetInt(kLowKey), 0);
}

TEST_F(GlobalGameManagerTest, SkipPricesFollowTheSeasonTable) {
  struct Case {
    int buildIndex;
    std::optional<int> price;
  };
  // Build indexes 1 to 80 have a price, in four seasons of 20: 20 closes the first season at 700
  // and 21 opens the second at 100. Zero, negative indexes and those from 81 up give no price,
  // which is different from a price of zero.
  const std::vector<Case> cases = {
      {1, 100},   {2, 150},  {19, 500}, {20, 700},  {21, 100}, {38, 500},
      {40, 900},  {41, 100}, {56, 550}, {60, 1500}, {61, 100}, {66, 250},
      {80, 2000}, {0, {}},   {-3, {}},  {81, {}},   {120, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buildIndex);
    EXPECT_EQ(GlobalGameManager::SkipPrice(c.buildIndex), c.price);
  }
  // The table counts from 0 and build indexes from 1, so entry 20 is the price of build index 21.
  for (int season = 0; season < 4; ++season)
    EXPECT_EQ(GlobalGameManager::SkipCoins[season * 20], 100) << "each season opens at 100";
}

TEST_F(GlobalGameManagerTest, CurrencyAndItemTypesReachAnalyticsByTheirMemberNames) {
  // The size check further down compares this list with the enumeration, so a currency added there
  // but not here fails the test.
  const std::vector<std::pair<GameCurrencyType, const char*>> currencies = {
      {GameCurrencyType::Coin, "Coin"},
      {GameCurrencyType::Spin, "Spin"},
      {GameCurrencyType::Card, "Card"}};
  const std::vector<std::pair<ResourceType, const char*>> items = {
      {ResourceType::IAP, "IAP"},
      {ResourceType::GamePlay, "GamePlay"},
      {ResourceType::MiniGames, "MiniGames"},
      {ResourceType::SeasonCompleteChest, "SeasonCompleteChest"},
      {ResourceType::Petrol, "Petrol"},
      {ResourceType::LevelSkip, "LevelSkip"}};
  for (auto [type, name] : currencies) EXPECT_STREQ(ToString(type), name);
  for (auto [type, name] : items) EXPECT_STREQ(ToString(type), name);

  // The same names are what scene data uses for these fields.
  EXPECT_EQ(eng::EnumInfo<GameCurrencyType>::values.size(), currencies.size());
  for (auto [type, name] : currencies)
    EXPECT_EQ(eng::FieldCodec<GameCurrencyType>::Write(type), name);
  for (auto [type, name] : items) EXPECT_EQ(eng::FieldCodec<ResourceType>::Write(type), name);

  // Both names go in as text, as ToString gives them, and have to come out of the recorded event
  // unchanged.
  Services::analytics()->Resource(plat::ResourceFlow::Sink, ToString(GameCurrencyType::Coin), 8,
                                  ToString(ResourceType::Petrol), "DumpTruck");
  const auto sent = analytics.EventsOf<plat::ResourceEvent>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].currency, "Coin");
  EXPECT_EQ(sent[0].itemType, "Petrol");
}

}  // namespace
