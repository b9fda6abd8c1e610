/*
 * Tests form posting at three levels: the desktop client over real loopback sockets, the fake
 * client, and the rule deciding which URLs may carry private forms. Each desktop test pairs a
 * client with a one-shot server or a refusing port. Replies come through the main thread queue, so
 * a test has to drain that queue before it can see one. The fake needs no queue and answers when
 * the test releases it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LocalHttpServer.h"
#include "PlatformTestSupport.h"
#include "platform/net/DesktopHttp.h"
#include "platform/net/FakeHttp.h"

namespace plat {
namespace {

using testing::DrainUntil;
using testing::LogCapture;
using testing::OneRequestServer;
using testing::RefusingPort;

// Posts and then drains the queue until the callback has filled the reply. The check right after
// the post proves that delivery waits for the queue. The result is empty if no reply came in time,
// so callers assert it before using it.
std::optional<HttpReply> PostOnce(MainThreadQueue& queue, Http& http, const std::string& url,
                                  const FormFields& fields) {
  std::optional<HttpReply> reply;
  http.PostForm(url, fields, [&](const HttpReply& r) { reply = r; });
  EXPECT_FALSE(reply) << "never inside the call";
  EXPECT_TRUE(DrainUntil(queue, [&] { return reply.has_value(); }));
  return reply;
}

TEST(DesktopHttpTest, PostsEscapedFieldsInOrderAndReturnsTheReply) {
  MainThreadQueue queue;
  DesktopHttp http(queue);
  OneRequestServer server(OneRequestServer::Reply(200, "stored", "text/plain"));
  auto reply = PostOnce(queue, http, server.Url("/server.php"),
                        {{"serialNumber", "ABC123"},
                         {"comment", "too hard & slow = 2/5 stars"},
                         {"rating", "2"},
                         {"empty", ""}});
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->Ok());
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, "stored");

  const std::string request = server.TakeRequest();
  // Searching backwards from position 0 can match only at the start, which makes this a
  // starts-with check.
  EXPECT_EQ(request.rfind("POST /server.php HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  // The body begins 4 characters after the start of the blank line that ends the head.
  const std::string body = request.substr(request.find("\r\n\r\n") + 4);
  // Escaping & as %26 and = as %3D keeps the comment from splitting into extra fields. A space
  // becomes %20, not a plus sign, and an empty value still sends its name.
  EXPECT_EQ(body,
            "serialNumber=ABC123&comment=too%20hard%20%26%20slow%20%3D%202%2F5%20stars&rating=2&"
            "empty=");
}

// An HTTP error is still a completed exchange: Ok() is false, but the real status and body are
// kept.
TEST(DesktopHttpTest, ErrorStatusComesBackWithItsBody) {
  MainThreadQueue queue;
  DesktopHttp http(queue);
  OneRequestServer server(OneRequestServer::Reply(404, "no such page", "text/plain"));
  auto reply = PostOnce(queue, http, server.Url("/server.php"), {{"a", "b"}});
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->Ok());
  EXPECT_EQ(reply->status, 404);
  EXPECT_EQ(reply->body, "no such page");
}

TEST(DesktopHttpTest, RefusedConnectionReportsAnErrorWithoutLeakingTheForm) {
  MainThreadQueue queue;
  DesktopHttp http(queue);
  RefusingPort port;
  LogCapture log;
  auto reply = PostOnce(queue, http, port.Url("/server.php?token=hush"),
                        {{"serialNumber", "SERIAL0123456789X"}});
  ASSERT_TRUE(reply);
  // Status -1 means that no HTTP reply arrived; the reason is in the error text.
  EXPECT_EQ(reply->status, -1);
  EXPECT_FALSE(reply->error.empty());
  // The log may name the path for diagnosis, but neither the query string nor the field values.
  EXPECT_TRUE(log.Contains("/server.php"));
  EXPECT_FALSE(log.Contains("hush"));
  EXPECT_FALSE(log.Contains("SERIAL0123456789X"));
}

TEST(DesktopHttpTest, OnlyHttpAndHttpsAreAllowed) {
  MainThreadQueue queue;
  DesktopHttp http(queue);
  auto reply = PostOnce(queue, http, "file:///etc/passwd", {});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, -1);
  EXPECT_TRUE(reply->body.empty());
}

TEST(FakeHttpTest, RecordsPostsAndAnswersWhenReleased) {
  FakeHttp http;
  http.SetHoldReplies(true);
  http.SetReply({500, "down", ""});
  std::optional<HttpReply> reply;
  http.PostForm("https://feedback.example/server.php", {{"rating", "1"}},
                [&](const HttpReply& r) { reply = r; });
  EXPECT_FALSE(reply);
  ASSERT_EQ(http.Posts().size(), 1u);
  EXPECT_EQ(http.Posts()[0].fields, (FormFields{{"rating", "1"}}));

  EXPECT_TRUE(http.ReleaseNext());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 500);
  // The single held reply has been delivered, so a second release finds nothing.
  EXPECT_FALSE(http.ReleaseNext());
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

TEST(SecureOrLoopbackTest, PrivateFormsGoOverHttpsOrToThisMachineOnly) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://feedback.tavrolo.invalid/server.php", true},
      {"HTTPS://feedback.tavrolo.invalid/server.php", true},
      {"http://127.0.0.1:8080/server.php", true},
      {"http://127.12.0.1/server.php", true},
      {"http://localhost:9/server.php", true},
      {"http://[::1]:9/server.php", true},
      {"http://feedback.tavrolo.invalid/server.php", false},
      {"http://127.0.0.1.evil.example/server.php", false},
      {"http://128.0.0.1/server.php", false},
      {"ftp://127.0.0.1/server.php", false},
      {"file:///etc/passwd", false},
      {"/server.php", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SecureOrLoopback(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace plat
