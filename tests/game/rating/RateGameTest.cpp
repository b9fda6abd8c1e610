/*
 * Plays the rating dialog on the real home screen, from the quit attempt that opens it to the
 * feedback post or the store page. Each test starts from a loaded home scene with a fake HTTP
 * client, acts through the back key or the dialog's methods, then reads the quit flag, the stored
 * preferences, the posts and the console. Tests that open the dialog with ShowDialogHelper run a
 * frame before they use it. Closing is animated, so the dialog first reports IsClosing and its
 * Instance becomes null only after more frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "engine/ui/TextField.h"
#include "game/core/BootTestSupport.h"
#include "game/rating/RateGame.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ServicesOverlay.h"
#include "platform/LocalHttpServer.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/DesktopHttp.h"
#include "platform/net/FakeHttp.h"

namespace {

using plat::testing::OneRequestServer;

// The shipped home screen with the services as doubles; the feedback goes to a fake unless a
// test installs the real client.
class Rating : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    ServicesOverlay::Close();
    eng::Application::ClearQuit();
    eng::Prefs::SetInt(MainMenu::LanguageSelectedKey, 1);
    settings.rating.endpoint = "https://feedback.example.test";
    settings.rating.serialNumber = "TVRTEST0000000001";
    Services::http(&fakeHttp);
    host->frameTime = 1.f / 60.f;
    ASSERT_TRUE(host->LoadBuildIndex(0)) << host->errors()[0];
    Run(0.5f);
    eng::Report::Clear();
  }
  void TearDown() override {
    // The quit request is global state; left set, it would look like a quit made by the next test.
    eng::Application::ClearQuit();
    ServicesOverlay::Close();
    BootTest::TearDown();
  }
  // The back key on the home screen with nothing else open.
  void Back() {
    // Down and up fall in separate frames, so a second Back() counts as a new press.
    eng::Input::KeyDown("Escape");
    host->Step(1);
    eng::Input::KeyUp("Escape");
    host->Step(1);
  }
  // Null once the dialog has gone. Star, Stars and Type use the result unchecked, so the dialog
  // must be open when they are called.
  RateGameHelper* Dialog() { return RateGameHelper::Instance.get(); }
  eng::Object* Star(int i) { return Dialog()->starsHolder->children()[std::size_t(i)].get(); }
  // Takes a count from 1 while the children count from 0: Stars(3) clicks child 2.
  void Stars(int n) { Dialog()->StarClicked(Star(n - 1)); }
  void Type(const std::string& text) {
    Dialog()->inputField->GetComponent<eng::TextField>()->text(text);
  }
  // Closes the dialog with Later and lets its closing animation end (no quit).
  void LaterWithoutQuit() {
    Dialog()->closeApplicationAfterDialog = false;
    Dialog()->Later();
    Run(2.5f);
    ASSERT_EQ(Dialog(), nullptr);
  }
  // A missing key reads as 0, so a player who never answered counts as not rated.
  bool Rated() { return eng::Prefs::GetInt(RateGame::AlreadyRatedKey, 0) == 1; }
  bool ConsoleHas(const std::string& text) {
    for (const std::string& line : eng::Console::Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  plat::FakeHttp fakeHttp;
};

TEST_F(Rating, FirstBackShowsTheDialogLaterQuitsAndTheCycleCountsOneAttempt) {
  Back();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(eng::Application::quitRequested());
  // The default of 1 makes a missing key fail here: the 0 must really have been stored.
  EXPECT_EQ(eng::Prefs::GetInt(RateGame::FirstShownKey, 1), 0);
  Dialog()->Later();
  EXPECT_TRUE(eng::Application::quitRequested());
  // The game ends and is started again.
  eng::Application::ClearQuit();
  // FirstShownKey has to outlive the restart, or the next attempt would open the dialog as a first
  // one again.
  NewRun();
  host->frameTime = 1.f / 60.f;
  ASSERT_TRUE(host->LoadBuildIndex(0)) << host->errors()[0];
  Run(0.5f);
  // The next attempt quits at once and counts; the one after finds the count at 1 and asks.
  EXPECT_FALSE(RateGame::Instance()->ShowDialog(true));
  EXPECT_TRUE(eng::Application::quitRequested());
  EXPECT_EQ(eng::Prefs::GetInt(RateGame::SessionsKey), 1);
  eng::Application::ClearQuit();
  EXPECT_TRUE(RateGame::Instance()->ShowDialog(true));
  // Asking sets the count back to 0, so the next cycle starts from the beginning.
  EXPECT_EQ(eng::Prefs::GetInt(RateGame::SessionsKey), 0);
  EXPECT_FALSE(eng::Application::quitRequested());
}

TEST_F(Rating, ASecondBackClosesTheDialogWithoutQuitting) {
  Back();
  ASSERT_NE(Dialog(), nullptr);
  Back();
  // Back on an open dialog differs from Later in the test above: it closes without passing on the
  // quit that opened it.
  EXPECT_TRUE(Dialog()->IsClosing());
  EXPECT_FALSE(eng::Application::quitRequested());
  Run(2.5f);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(world().activeScene().name, "Home");
}

TEST_F(Rating, AfterARatingTenQuitsGoStraightOutAndTheEleventhAsks) {
  ASSERT_TRUE(RateGame::Instance()->ShowDialog(true));
  // With this off, closing leaves no quit request behind that the first pass of the loop could
  // take for its own.
  Dialog()->closeApplicationAfterDialog = false;
  Dialog()->AlreadyRated();
  Run(2.5f);
  ASSERT_TRUE(Rated());
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FALSE(RateGame::Instance()->ShowDialog(true)) << "attempt " << i;
    EXPECT_TRUE(eng::Application::quitRequested()) << "attempt " << i;
    eng::Application::ClearQuit();
  }
  EXPECT_EQ(eng::Prefs::GetInt(RateGame::AlreadyRatedSessionsKey), 10);
  EXPECT_TRUE(RateGame::Instance()->ShowDialog(true));
  // Asking again also withdraws the stored rating, so the player counts as not rated until the
  // dialog is answered.
  EXPECT_FALSE(Rated());
  EXPECT_FALSE(eng::Application::quitRequested());
}

TEST_F(Rating, ASecondDialogIsNeverOpened) {
  ASSERT_TRUE(RateGame::ShowDialogHelper(false));
  EXPECT_FALSE(RateGame::ShowDialogHelper(false));
  host->Step(1);
  int dialogs = 0;
  // Counted from the scene's roots, because Instance can name only one dialog even if two existed.
  for (auto& root : world().roots())
    if (root->IsAlive() && root->GetComponentInChildren<RateGameHelper>(true)) ++dialogs;
  EXPECT_EQ(dialogs, 1);
}

TEST_F(Rating, FewerThanFiveStarsShowTheFieldAndLiftTheStarsFiveHideIt) {
  ASSERT_TRUE(RateGame::ShowDialogHelper(false));
  host->Step(1);
  EXPECT_FALSE(Dialog()->sendBtn->IsInteractable());
  Stars(3);
  EXPECT_EQ(Dialog()->StarsGiven(), 3);
  EXPECT_TRUE(Dialog()->inputField->activeSelf());
  EXPECT_FLOAT_EQ(Dialog()->starsHolder->localPosition().y, 100.f);
  EXPECT_TRUE(Dialog()->sendBtn->IsInteractable());
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Star(i)->children().front()->activeSelf(), i < 3) << "star " << i;
  Stars(5);
  EXPECT_FALSE(Dialog()->inputField->activeSelf());
  EXPECT_FLOAT_EQ(Dialog()->starsHolder->localPosition().y, 0.f);
  // Five stars lead to the store page instead of a post, and the rating is recorded without
  // waiting for a reply.
  Dialog()->SendRatings();
  EXPECT_TRUE(ConsoleHas("open url " + RateGameHelper::StorePage()));
  EXPECT_TRUE(fakeHttp.Posts().empty());
  EXPECT_TRUE(Rated());
  EXPECT_TRUE(Dialog()->IsClosing());
}

TEST_F(Rating, StarNamesWithoutAnIndexAreIgnored) {
  ASSERT_TRUE(RateGame::ShowDialogHelper(false));
  host->Step(1);
  Stars(2);
  // The index must be a whole number from 0 to 4, so Star_5 is the first one past the end. An
  // ignored click leaves the two stars given before.
  for (const char* name : {"Star", "Star_", "Star_x", "Star_1x", "Star_-1", "Star_5", "Star_99"}) {
    eng::Object* star = Star(0);
    // Star 0 borrows each name for one click and gets its own back, so later passes start from an
    // unchanged scene.
    std::string kept = star->name;
    star->name = name;
    Dialog()->StarClicked(star);
    star->name = kept;
    EXPECT_EQ(Dialog()->StarsGiven(), 2) << name;
  }
}

TEST_F(Rating, ThreeStarsWithACommentPostTheFourFieldsEscapedOverTheLoopback) {
  Services::http(nullptr);
  // This client is a local, so the fake is put back into Services before the test ends.
  plat::DesktopHttp http(*Services::mainQueue());
  Services::http(&http);
  OneRequestServer server(OneRequestServer::Reply(200, "thanks", "text/plain"));
  settings.rating.endpoint = server.Url("");
  gameServices.SetAuthenticated(true);
  gameServices.SetEmail("ada@example.test");
  ASSERT_TRUE(RateGame::ShowDialogHelper(false));
  host->Step(1);
  Stars(3);
  Type("too hard & slow = 3/5");
  Dialog()->SendRatings();
  EXPECT_FALSE(Dialog()->sendBtn->IsInteractable());  // one post at a time
  // The reply comes over a real socket and is handled during frames, so the loop alternates
  // sleeping and stepping. 400 rounds of 5 ms allow at least two seconds, and it stops as soon as
  // the dialog starts closing.
  for (int i = 0; i < 400 && Dialog() && !Dialog()->IsClosing(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host->Step(1);
  }
  std::string request = server.TakeRequest();
  EXPECT_EQ(request.rfind("POST /server.php HTTP/1.1\r\n", 0), 0u);
  // The body starts four characters after the blank line's position. An unescaped & or = in the
  // comment would break it into further fields.
  EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4),
            "serialNumber=TVRTEST0000000001&complain=too%20hard%20%26%20slow%20%3D%203%2F5&"
            "stars=3&email=ada%40example.test");
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Dialog()->IsClosing());
  EXPECT_TRUE(Rated());
  // The player's address and comment and the serial number must stay out of the console.
  EXPECT_FALSE(ConsoleHas("ada@example.test"));
  EXPECT_FALSE(ConsoleHas("too hard"));
  EXPECT_FALSE(ConsoleHas("TVRTEST0000000001"));
  Services::http(&fakeHttp);
  Run(2.5f);
}

TEST_F(Rating, TheEmailIsLeftOutWhileSignedOutAndTheCommentIsCut) {
  gameServices.SetEmail("ada@example.test");  // known to the services, but not signed in
  ASSERT_TRUE(RateGame::ShowDialogHelper(false));
  host->Step(1);
  Stars(1);
  // With no limit in the field, the cut to MaxCommentChars has to come from the dialog itself.
  Dialog()->inputField->GetComponent<eng::TextField>()->characterLimit =
      0;  // a template without one
  Type(std::string(2000, 'a'));
  Dialog()->SendRatings();
  ASSERT_EQ(fakeHttp.Posts().size(), 1u);
  const plat::FormFields& fields = fakeHttp.Posts()[0].fields;
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[1].second.size(), std::size_t(RateGameHelper::MaxCommentChars));
  EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"stars", "1"}));
  // The email field is still sent, with an empty value, so the form keeps its four fields.
  EXPECT_EQ(fields[3], (std::pair<std::string, std::string>{"email", ""}));
  EXPECT_EQ(fakeHttp.Posts()[0].url, "https://feedback.example.test/server.php");
}

TEST_F(Rating, AnErrorStatusOrAFailedPostKeepsTheDialogAndRecordsNothing) {
  struct Case {
    plat::HttpReply reply;
  };
  // A server error with a long body, a missing page, and a post that got no HTTP status at all,
  // marked by -1.
  const Case cases[] = {{{500, std::string(5000, 'x'), ""}},
                        {{404, "not here", ""}},
                        {{-1, "", "Couldn't connect to server"}}};
  for (const Case& c : cases) {
    fakeHttp.SetReply(c.reply);
    // After a failed post the dialog is still open, so from the second case on ShowDialogHelper
    // returns false and the existing dialog is used again.
    ASSERT_TRUE(RateGame::ShowDialogHelper(false) || Dialog());
    host->Step(1);
    Stars(2);
    Dialog()->SendRatings();
    host->Step(1);
    ASSERT_NE(Dialog(), nullptr) << c.reply.status;
    EXPECT_FALSE(Dialog()->IsClosing()) << c.reply.status;
    EXPECT_TRUE(Dialog()->sendBtn->IsInteractable()) << c.reply.status;  // the player may retry
    EXPECT_FALSE(Rated()) << c.reply.status;
  }
  // The long reply body reached the console only in part.
  EXPECT_FALSE(ConsoleHas(std::string(RateGameHelper::ReplyLogChars + 1, 'x')));
  EXPECT_TRUE(ConsoleHas("(5000 bytes)"));
}

TEST_F(Rating, AReplyAfterTheDialogClosedDoesNotTouchIt) {
  // The reply is held until the dialog has been destroyed, so its handler runs with no dialog to
  // update.
  fakeHttp.SetHoldReplies(true);
  ASSERT_TRUE(RateGame::ShowDialogHelper(false));
  host->Step(1);
  Stars(2);
  Dialog()->SendRatings();
  Dialog()->Later();
  Run(2.5f);
  ASSERT_EQ(Dialog(), nullptr);
  fakeHttp.SetReply({500, "busy", ""});
  EXPECT_TRUE(fakeHttp.ReleaseNext());
  EXPECT_FALSE(Rated());
  EXPECT_FALSE(eng::Application::quitRequested());
}

TEST_F(Rating, PlainHttpToAnotherMachineIsNeverUsed) {
  settings.rating.endpoint = "http://feedback.example.test";
  ASSERT_TRUE(RateGame::ShowDialogHelper(false));
  host->Step(1);
  Stars(2);
  Dialog()->SendRatings();
  // The address is turned down before any request is made; the dialog then stays open and unrated,
  // as after a failed post.
  EXPECT_TRUE(fakeHttp.Posts().empty());
  EXPECT_FALSE(Dialog()->IsClosing());
  EXPECT_FALSE(Rated());
}

}  // namespace
