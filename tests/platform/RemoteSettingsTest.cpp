/*
 * Checks how settings are fetched from a local file or over HTTP, and how the typed getters read
 * what arrived. A test builds DesktopRemoteSettings on the fixture's queue, and FetchOnce
 * subscribes, fetches and drains that queue until the completion comes. The getters then show
 * which values are held: a good reply replaces them, a failed one leaves them alone. The last test
 * drives the fake, where the test itself delivers the updates.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "PlatformTestSupport.h"
#include "platform/remote/DesktopRemoteSettings.h"
#include "platform/remote/FakeRemoteSettings.h"

namespace plat {
namespace {

using testing::DrainUntil;
using testing::LogCapture;
using testing::OneRequestServer;
using testing::RefusingPort;
using testing::TempFolder;

// Mixes the kinds a getter may meet. 3000000000 is above 2147483647, the largest 32-bit int, so
// GetInt has to refuse it instead of wrapping to a wrong number.
constexpr const char* kValues =
    R"({"PetrolCoins": 12, "treasureData": "3,6,50,150", "StopVersion": "1.0,1.1",
        "ratio": 0.5, "flag": true, "huge": 3000000000})";

// Fetches once and waits for the one completion, as the frame loop would deliver it.
std::optional<RemoteSettingsUpdate> FetchOnce(MainThreadQueue& queue, RemoteSettings& settings) {
  std::optional<RemoteSettingsUpdate> update;
  int calls = 0;
  // The handler holds references to this function's locals, so it has to be removed before
  // returning; a later fetch would otherwise write to dead variables.
  auto id = settings.Completed().Add([&](const RemoteSettingsUpdate& u) {
    update = u;
    ++calls;
  });
  settings.FetchAsync();
  EXPECT_FALSE(update) << "never inside the call";
  EXPECT_TRUE(DrainUntil(queue, [&] { return update.has_value(); }));
  settings.Completed().Remove(id);
  // DrainUntil finishes the drain in which the update appeared, so a second completion in that
  // same drain would show as 2 here.
  EXPECT_EQ(calls, 1);
  return update;
}

// Gives each test its own folder and queue. Settings objects are locals of the test body, so they
// are destroyed before the queue they were built on.
class DesktopRemoteSettingsTest : public ::testing::Test {
 protected:
  // Uses one fixed file name, so a second call replaces the text behind a settings object that
  // already points there. The temporary stream closes at the end of its statement, which puts the
  // text on disk before the path is handed out.
  std::string WriteFile(const std::string& text) {
    const auto file = folder_.Path() / "remote.json";
    std::ofstream(file) << text;
    return file.string();
  }

  TempFolder folder_;
  MainThreadQueue queue_;
};

TEST_F(DesktopRemoteSettingsTest, LocalFileValuesAreReadByKindAndAbsentKeysAreEmpty) {
  DesktopRemoteSettings settings(queue_, {"", WriteFile(kValues)});
  auto update = FetchOnce(queue_, settings);
  ASSERT_TRUE(update);
  // A file that reads well reports 200, as a good web reply does, so callers need not care where
  // the values came from.
  EXPECT_EQ(update->responseCode, 200);
  EXPECT_TRUE(update->fromServer);
  EXPECT_TRUE(update->changed);

  EXPECT_EQ(settings.GetInt("PetrolCoins"), 12);
  EXPECT_EQ(settings.GetString("treasureData"), "3,6,50,150");
  EXPECT_EQ(settings.GetString("StopVersion"), "1.0,1.1");
  EXPECT_EQ(settings.GetString("NeedUpdateVersion"), "") << "absent";
  EXPECT_EQ(settings.GetInt("HourlyRewardCoins"), 0) << "absent";
  EXPECT_EQ(settings.GetInt("treasureData"), 0) << "a text is not a number";
  EXPECT_EQ(settings.GetString("PetrolCoins"), "") << "a number is not a text";
  // Neither a fraction nor a boolean is a whole number. Both read as 0, just as an absent key
  // does, so a caller cannot tell these cases apart by the value.
  EXPECT_EQ(settings.GetInt("ratio"), 0);
  EXPECT_EQ(settings.GetInt("flag"), 0);
  EXPECT_EQ(settings.GetInt("huge"), 0) << "out of range";
}

TEST_F(DesktopRemoteSettingsTest, ChangedSaysWhetherTheValuesDiffer) {
  const std::string file = WriteFile(R"({"PetrolCoins": 8})");
  DesktopRemoteSettings settings(queue_, {"", file});
  // The comparison is with the values held, not with the last fetch time: 8 against nothing is a
  // change, 8 against 8 is not, and 9 against 8 is one again.
  EXPECT_TRUE(FetchOnce(queue_, settings)->changed);
  EXPECT_FALSE(FetchOnce(queue_, settings)->changed);
  WriteFile(R"({"PetrolCoins": 9})");
  EXPECT_TRUE(FetchOnce(queue_, settings)->changed);
  EXPECT_EQ(settings.GetInt("PetrolCoins"), 9);
}

TEST_F(DesktopRemoteSettingsTest, FailedFetchesKeepTheValuesAndSayWhy) {
  struct Case {
    const char* what;
    std::optional<std::string> fileText;  // nullopt: no such file
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"broken JSON", std::string("{\"PetrolCoins\": "), RemoteSettings::kUnusableReply,
       "not a JSON object"},
      {"not an object", std::string("[12]"), RemoteSettings::kUnusableReply, "not a JSON object"},
      {"missing file", std::nullopt, RemoteSettings::kNoReply, "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every pass starts with a good fetch, so there is an 8 to keep when the next fetch fails.
    const std::string file = WriteFile(R"({"PetrolCoins": 8})");
    DesktopRemoteSettings settings(queue_, {"", file});
    ASSERT_EQ(FetchOnce(queue_, settings)->responseCode, 200);
    if (c.fileText) {
      WriteFile(*c.fileText);
    } else {
      std::filesystem::remove(file);
    }

    // Capturing starts after the good fetch, so the message found below belongs to the failing
    // one.
    LogCapture log;
    auto update = FetchOnce(queue_, settings);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->responseCode, c.code);
    EXPECT_FALSE(update->fromServer);
    EXPECT_FALSE(update->changed);
    EXPECT_TRUE(log.Contains(c.message));
    EXPECT_EQ(settings.GetInt("PetrolCoins"), 8) << "the last good values stay";
  }
}

TEST_F(DesktopRemoteSettingsTest, NothingConfiguredCompletesWithNotConfigured) {
  DesktopRemoteSettings settings(queue_, {"", ""});
  auto update = FetchOnce(queue_, settings);
  ASSERT_TRUE(update);
  // Even with no source to ask, the completion still comes through the queue, so a caller waiting
  // for it is not left hanging.
  EXPECT_EQ(update->responseCode, RemoteSettings::kNotConfigured);
  EXPECT_FALSE(update->fromServer);
}

TEST_F(DesktopRemoteSettingsTest, FetchesOverHttp) {
  OneRequestServer server(OneRequestServer::Reply(200, kValues));
  DesktopRemoteSettings settings(queue_, {server.Url("/settings.json"), ""});
  auto update = FetchOnce(queue_, settings);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->responseCode, 200);
  EXPECT_TRUE(update->fromServer);
  EXPECT_EQ(settings.GetInt("PetrolCoins"), 12);
  // rfind with position 0 can match only at the start, so this is a prefix test on the request
  // line.
  EXPECT_EQ(server.TakeRequest().rfind("GET /settings.json HTTP/1.1\r\n", 0), 0u);
}

TEST_F(DesktopRemoteSettingsTest, ServerAnswersOtherThanAGoodObjectChangeNothing) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    int code;
  };
  // A status other than 200 is passed on as the code. A 200 whose body cannot be used becomes
  // kUnusableReply instead, so success is never reported without values.
  const Case cases[] = {
      {"not modified", 304, "", 304},
      {"server error", 500, "oops", 500},
      {"garbage", 200, "<html>captive portal</html>", RemoteSettings::kUnusableReply},
      {"too large", 200, "{\"k\": \"" + std::string(4096, 'x') + "\"}",
       RemoteSettings::kUnusableReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneRequestServer server(OneRequestServer::Reply(c.status, c.body));
    TransferLimits limits;
    // The oversized body is valid JSON of 7 + 4096 + 2 = 4105 bytes, so it is the 1024 limit that
    // rejects it and not the parser.
    limits.maxReplyBytes = 1024;
    DesktopRemoteSettings settings(queue_, {server.Url("/settings.json"), ""}, limits);
    auto update = FetchOnce(queue_, settings);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->responseCode, c.code);
    EXPECT_FALSE(update->fromServer);
    // Only the oversized body has this key; a text here would mean that part of a rejected reply
    // was taken in.
    EXPECT_EQ(settings.GetString("k"), "");
  }
}

TEST_F(DesktopRemoteSettingsTest, RefusedConnectionCompletesWithNoReply) {
  RefusingPort port;
  LogCapture log;
  // The query carries a marker word, so the log can be searched for it after the failure is
  // reported.
  DesktopRemoteSettings settings(queue_, {port.Url("/settings.json?key=private"), ""});
  auto update = FetchOnce(queue_, settings);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->responseCode, RemoteSettings::kNoReply);
  EXPECT_FALSE(update->fromServer);
  EXPECT_TRUE(log.Contains("no reply"));
  EXPECT_FALSE(log.Contains("private")) << "the query stays out of the console";
}

TEST(FakeRemoteSettingsTest, TestDecidesTheUpdateAndTheValues) {
  FakeRemoteSettings settings;
  std::vector<RemoteSettingsUpdate> updates;
  auto id = settings.Completed().Add([&](const RemoteSettingsUpdate& u) { updates.push_back(u); });
  settings.FetchAsync();
  EXPECT_EQ(settings.FetchCount(), 1);

  RemoteValues values;
  values.ints["HourlyRewardCoins"] = 150;
  settings.Deliver({true, true, 200}, values);
  settings.Deliver({false, false, 304});
  settings.Completed().Remove(id);
  // Sent after the handler was removed, so updates stays at 2 and its last entry is the 304.
  settings.Deliver({true, false, 200});

  ASSERT_EQ(updates.size(), 2u) << "a removed handler hears nothing";
  EXPECT_EQ(updates[1].responseCode, 304);
  EXPECT_EQ(settings.GetInt("HourlyRewardCoins"), 150) << "an update without values keeps them";
}

}  // namespace
}  // namespace plat
