/*
 * Exercises the in-memory game services double that other tests can rely on. A test first sets the
 * outcome it wants, then calls a service and looks at what the callback received. By default the
 * callback has already run when the call returns; with held delivery it waits in a queue until the
 * test releases it. Along the way the double records the calls and their arguments, which the last
 * test reads back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gameservices/FakeGameServices.h"

namespace plat {
namespace {

// Copies exactly the characters of the string, with no terminating zero added.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(FakeGameServicesTest, SignInResultDecidesAuthenticationAndEmail) {
  for (bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds);
    FakeGameServices services;
    services.SetSignInResult(succeeds);
    services.SetEmail("someone@example.test");
    // The optional tells a callback that never ran from one that reported false, because an empty
    // optional equals neither.
    std::optional<bool> result;
    services.SignIn([&](bool ok) { result = ok; });
    EXPECT_EQ(result, succeeds);
    EXPECT_EQ(services.IsAuthenticated(), succeeds);
    // The address set beforehand shows only after a successful sign-in; after a failed one Email()
    // is empty.
    EXPECT_EQ(services.Email(), succeeds ? "someone@example.test" : "");
  }
}

TEST(FakeGameServicesTest, ReadDeliversWhatTheTestChose) {
  struct Case {
    const char* what;
    ReadStatus status;
    Bytes bytes;
  };
  const Case cases[] = {
      {"a cloud copy", ReadStatus::Success, ToBytes(R"({"Coins":90})")},
      {"an empty cloud copy", ReadStatus::Success, {}},
      {"broken bytes", ReadStatus::Success, Bytes{0xFF, 0x00, 0x7B}},
      {"a failed read", ReadStatus::Timeout, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeGameServices services;
    services.SetReadResult(c.status, c.bytes);
    SavedGameHandle handle;
    // The handle is copied out because the read below needs it after this callback has returned.
    services.OpenSavedGame("save", [&](OpenStatus, const SavedGameHandle& h) { handle = h; });
    std::optional<std::pair<ReadStatus, Bytes>> read;
    services.ReadSavedGame(handle, [&](ReadStatus s, const Bytes& b) { read = {s, b}; });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first, c.status);
    EXPECT_EQ(read->second, c.bytes);
  }
}

TEST(FakeGameServicesTest, HeldOpensWaitAndTakeTheOutcomeInForceWhenReleased) {
  FakeGameServices services;
  services.SetDelivery(FakeGameServices::Delivery::Held);
  std::vector<OpenStatus> results;
  auto record = [&](OpenStatus s, const SavedGameHandle& h) {
    // A handle is valid exactly when the open succeeded, so callers can test either one.
    EXPECT_EQ(h.IsValid(), s == OpenStatus::Success);
    results.push_back(s);
  };
  services.OpenSavedGame("save", record);
  services.OpenSavedGame("save", record);
  services.OpenSavedGame("save", record);
  EXPECT_EQ(services.PendingCount(), 3u);
  EXPECT_TRUE(results.empty());

  // The status is taken at release, not at the open: all three opens were made before this line,
  // yet the first release reports Timeout and the other two Success.
  services.SetOpenStatus(OpenStatus::Timeout);
  EXPECT_TRUE(services.ReleaseNext());
  services.SetOpenStatus(OpenStatus::Success);
  EXPECT_EQ(services.ReleaseAll(), 2u);
  // With the queue empty, a release does nothing and returns false.
  EXPECT_FALSE(services.ReleaseNext());
  EXPECT_EQ(results, (std::vector<OpenStatus>{OpenStatus::Timeout, OpenStatus::Success,
                                              OpenStatus::Success}));
}

TEST(FakeGameServicesTest, RecordsWhatTheGameDidInOrder) {
  FakeGameServices services;
  services.Initialize({true, true});
  services.SignIn([](bool) {});
  SavedGameHandle handle;
  services.OpenSavedGame("save", [&](OpenStatus, const SavedGameHandle& h) { handle = h; });
  // The commit gets only the handle, yet is recorded as CommitSavedGame(save), so the handle must
  // carry the name it was opened with.
  services.CommitSavedGame(handle, ToBytes("text"), "Saved game at noon");
  services.ReportScore("coins", 1200);
  services.ShowLeaderboard("spinner");
  services.ShowAchievements();

  EXPECT_EQ(services.Calls(),
            (std::vector<std::string>{"Initialize()", "SignIn()", "OpenSavedGame(save)",
                                      "CommitSavedGame(save)", "ReportScore(coins)",
                                      "ShowLeaderboard(spinner)", "ShowAchievements()"}));
  // The size checks are ASSERTs because indexing an empty list below would be undefined.
  ASSERT_EQ(services.Initializations().size(), 1u);
  EXPECT_TRUE(services.Initializations()[0].requestEmail);
  ASSERT_EQ(services.Commits().size(), 1u);
  EXPECT_EQ(services.Commits()[0].bytes, ToBytes("text"));
  EXPECT_EQ(services.Commits()[0].description, "Saved game at noon");
  ASSERT_EQ(services.Scores().size(), 1u);
  EXPECT_EQ(services.Scores()[0].score, 1200);
  // Leaderboards and achievements share one list, kept in the order they were shown.
  ASSERT_EQ(services.Screens().size(), 2u);
  EXPECT_EQ(services.Screens()[0].leaderboardId, "spinner");
  EXPECT_EQ(services.Screens()[1].screen, GameServicesScreen::Achievements);
}

}  // namespace
}  // namespace plat
