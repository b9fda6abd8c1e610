/*
 * Plays the loading overlay in the home scene against game time and measures how far its bar has
 * filled and when it disappears. Two arrivals, the remote settings and the loaded profile, each
 * raise the bar's target, and a timer at 7 seconds makes full the target even if neither comes.
 * The tests trigger the arrivals by hand through ProfileLoaded and RemoteSettingsArrived, then
 * compare the horizontal scale of the bar with the expected share or speed. What has arrived is
 * remembered beyond a scene change, so cases that must start from nothing call NewRun.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BootTestSupport.h"

namespace {

using boottest::Controller;
using boottest::SaveText;
using boottest::SceneOf;

constexpr const char* kOverlay = R"({"template":"ui/loading-overlay"})";
// Fill per second at a given speed.
constexpr float Rate(float speed) { return speed / 33.f; }

class MainLoadingBarTest : public boottest::BootTest {
 protected:
  void StartWith(const std::vector<std::string>& objects) {
    SetScenes({{"Home", SceneOf(objects)}, {"S1L1", SceneOf({})}});
    Open(0);
  }
  eng::Object* Overlay() const { return host->world().Find("LoadingOverlay"); }
  // The fill is the bar's horizontal scale, from 0 to 1. The -1 for a bar that cannot be found
  // keeps a removed overlay apart from an empty bar.
  float Fill() const {
    eng::Object* bar = host->world().Find("LoadingOverlay/BarFrame/Bar");
    return bar ? bar->localScale().x : -1.f;
  }
  bool Shown() const { return Overlay() != nullptr; }  // Find sees active objects only
  // Raises the static event directly, so no controller is needed in the scene.
  void ProfileLoaded() { PlayGames::OnLoadingCompleted.Invoke(); }
  void RemoteSettingsArrived(int responseCode = 200) {
    remoteSettings.Deliver({responseCode == 200, false, responseCode});
  }
  // Runs until the overlay goes, up to `limit` seconds; returns the game time it took.
  float RunUntilHidden(float limit) {
    // The loop also ends when the limit is reached, so callers check Shown afterwards to know
    // which of the two happened.
    const float start = world().time.time;
    while (Shown() && world().time.time - start < limit) host->Step(1);
    return world().time.time - start;
  }
};

TEST_F(MainLoadingBarTest, WithNothingArrivingTheTimerStillFillsTheBarAndRemovesTheOverlay) {
  StartWith({kOverlay});
  // 6.9 seconds stops just short of the timer at 7.
  Run(6.9f);
  EXPECT_TRUE(Shown());
  EXPECT_NEAR(Fill(), 0.10f, 0.011f) << "only the first tenth before the timer";

  Run(0.2f);  // the timer has fired: full is the target now, at speed 9
  const float atTimer = Fill();
  // One second at speed 9 adds 9 / 33, about 0.27.
  Run(1.f);
  EXPECT_NEAR(Fill() - atTimer, Rate(9.f), 0.01f);

  const float more = RunUntilHidden(5.f);
  EXPECT_FALSE(Shown());
  EXPECT_LT(more, 3.5f) << "the rest of the bar takes (1 − 0.37) / (9 / 33) seconds";
}

TEST_F(MainLoadingBarTest, BothCompletionsEarlyFillTheBarLongBeforeTheTimer) {
  StartWith({kOverlay});
  RemoteSettingsArrived();
  ProfileLoaded();
  Run(1.f);
  EXPECT_NEAR(Fill(), Rate(9.2f), 0.01f);
  const float took = 1.f + RunUntilHidden(6.f);
  EXPECT_FALSE(Shown());
  EXPECT_LT(took, 4.f);  // 1 / (9.2 / 33) ≈ 3.6 s
}

TEST_F(MainLoadingBarTest, TheTimerChangesTheSpeedTo9WithoutChangingTheTarget) {
  StartWith({kOverlay});
  // Arrivals at 6 seconds leave the bar still moving at 7: 0.10 plus 1.1 seconds at 9.2 / 33 is
  // about 0.41, so the change of speed can be measured.
  Run(6.f);
  RemoteSettingsArrived(304);  // a finished update counts whatever its answer
  ProfileLoaded();
  Run(0.5f);
  const float before = Fill();
  Run(0.5f);
  EXPECT_NEAR(Fill() - before, Rate(9.2f) * 0.5f, 0.005f);

  Run(0.1f);  // past 7 s
  const float afterTimer = Fill();
  // The two speeds differ by 0.2 / 33, about 0.006 a second, so it takes a full second and a
  // tolerance of 0.005 to tell them apart.
  Run(1.f);
  EXPECT_NEAR(Fill() - afterTimer, Rate(9.f), 0.005f);
  RunUntilHidden(5.f);
  EXPECT_FALSE(Shown());
}

TEST_F(MainLoadingBarTest, OneCompletionFillsOnlyItsShareUntilTheTimer) {
  struct Case {
    const char* name;
    bool remote;
    float share;
  };
  // The shares add to the first tenth: 0.10 + 0.35 for the remote settings, 0.10 + 0.55 for the
  // profile, and 1.0 with both.
  for (const Case& c :
       {Case{"remote settings only", true, 0.45f}, Case{"profile only", false, 0.65f}}) {
    SCOPED_TRACE(c.name);
    NewRun();
    StartWith({kOverlay});
    if (c.remote)
      RemoteSettingsArrived();
    else
      ProfileLoaded();
    Run(6.9f);
    EXPECT_NEAR(Fill(), c.share, 0.011f);
    EXPECT_TRUE(Shown());
    RunUntilHidden(5.f);
    EXPECT_FALSE(Shown());
  }
}

TEST_F(MainLoadingBarTest, CompletionsAfterTheTimerNeverPushTheBarPastFull) {
  StartWith({kOverlay});
  Run(7.5f);
  RemoteSettingsArrived();
  ProfileLoaded();  // the target is now 190 %
  float most = 0;
  // The count of 200 steps keeps the test from hanging if the overlay stays. Once it is gone Fill
  // gives -1, which the maximum ignores.
  for (int i = 0; i < 200 && Shown(); ++i) {
    host->Step(1);
    most = std::max(most, Fill());
  }
  EXPECT_FALSE(Shown());
  EXPECT_LE(most, 1.f);
  EXPECT_GE(most, 0.99f);
}

TEST_F(MainLoadingBarTest, AProfileAnnouncedByAControllerThatStartsFirstIsHeard) {
  // With few sessions the controller announces the profile inside its own start.
  for (bool controllerFirst : {true, false}) {
    SCOPED_TRACE(controllerFirst ? "controller before the overlay" : "overlay first");
    NewRun();
    // No stored sessions means no sign-in, so the controller announces the profile without waiting
    // for the services.
    eng::Prefs::SetString(PlayGames::SaveFileName, SaveText(900, 0));
    StartWith(controllerFirst ? std::vector<std::string>{Controller(), kOverlay}
                              : std::vector<std::string>{kOverlay, Controller()});
    Run(6.9f);
    EXPECT_NEAR(Fill(), 0.65f, 0.011f);
  }
}

TEST_F(MainLoadingBarTest, AReturnHomeCountsWhatHasAlreadyArrived) {
  StartWith({kOverlay});
  RemoteSettingsArrived();
  ProfileLoaded();
  RunUntilHidden(6.f);
  ASSERT_FALSE(Shown());

  world().LoadScene(1);
  host->Step(1);
  world().LoadScene(0);  // the home scene brings a new overlay; nothing will arrive again
  host->Step(1);
  ASSERT_TRUE(Shown());
  // An overlay that had forgotten the arrivals would sit at a tenth until 7 seconds, so finishing
  // within 4 shows they were counted.
  EXPECT_LT(RunUntilHidden(8.f), 4.f) << "no wait for the timer";
}

TEST_F(MainLoadingBarTest, AGoneBarNoLongerListens) {
  StartWith({kOverlay});
  EXPECT_TRUE(remoteSettings.Completed().HasSubscribers());
  world().LoadScene(1);
  host->Step(1);
  // The subscription has to go with the scene, or the next arrival would call into a destroyed
  // bar.
  EXPECT_FALSE(remoteSettings.Completed().HasSubscribers());
  RemoteSettingsArrived();  // nothing to reach, nothing breaks
  ProfileLoaded();
  host->Step(1);
}

}  // namespace
