/*
 * Drives the banner, interstitial and rewarded video managers through advert doubles whose
 * loading, earning and closing the tests trigger by hand. A test opens a scene holding the
 * managers, usually lets the SDK report its start, asks for adverts and moves game time on to see
 * when coins arrive. Results are read from the profile, the saved text, the alert and the
 * analytics events. The managers are reached through static instances, so a test that starts twice
 * calls NewRun in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyTestSupport.h"
#include "game/economy/Adverts.h"
#include "platform/analytics/Analytics.h"

namespace {

using boottest::kManager;

const char* kAds = R"({"name":"Ads","components":[{"type":"Banner"},{"type":"Interstitial"},
    {"type":"RewardedVideoAd"}]})";

class AdvertsTest : public economytest::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    settings.ads.rewardedUnit = "rewarded-unit";
    settings.ads.bannerUnit = "banner-unit";
    settings.ads.interstitialUnit = "interstitial-unit";
  }
  // Home with the managers; the SDK has started and the first video has loaded.
  void StartWithVideo(bool adsRemoved = false) {
    StartHome({kManager, kAds});
    // Set before the SDK reports its start, so that whatever follows from that report already sees
    // the purchase.
    profile().IsAdsPurchased(adsRemoved);
    advertising.CompleteInitialize();
    ASSERT_EQ(advertising.rewarded.size(), 1u);
    video().FinishLoad();
  }
  // The newest video, not a fixed one: once the next load has begun this names another advert.
  // Tests that go on using a shown video keep their own reference to it.
  plat::FakeRewardedAd& video() { return *advertising.rewarded.back(); }
  RewardedVideoAd& manager() { return *RewardedVideoAd::Instance(); }
  // Reads the balance out of the saved text, so it tells a stored grant from one held only in
  // memory. The key with its quotes and colon is 8 characters long, hence at + 8; stoi then stops
  // at the first character that is no digit. Without the key the result is -1, which no expected
  // balance equals.
  int StoredCoins() {
    std::string text = eng::Prefs::GetString(PlayGames::SaveFileName);
    auto at = text.find("\"Coins\":");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 8));
  }
  // Adds 1 for each event in which all five fields match, so a wrong amount or currency shows up
  // as a missing event.
  int VideoAdResourceEvents() {
    int n = 0;
    for (const auto& e : analytics.EventsOf<plat::ResourceEvent>())
      n += e.itemId == "VideoAd" && e.currency == "Coin" && e.amount == 100 &&
           e.itemType == "GamePlay" && e.flow == plat::ResourceFlow::Source;
    return n;
  }
};

TEST_F(AdvertsTest, AWatchedVideoPaysOnceOneSecondAfterTheEarnedReportAndSaves) {
  StartWithVideo();
  EXPECT_EQ(video().unit, "rewarded-unit");
  const int before = profile().Coins();
  manager().ShowRewardedAd(true);
  EXPECT_EQ(video().shows, 1);
  video().Earn();
  video().Earn();  // a second report of the same showing pays nothing more
  // 0.9 s and then 0.2 s put one check on either side of the 1 s delay.
  Run(0.9f);
  EXPECT_EQ(profile().Coins(), before);
  Run(0.2f);
  EXPECT_EQ(profile().Coins(), before + 100);
  EXPECT_EQ(StoredCoins(), before + 100) << "saved at once";
  EXPECT_EQ(alert.msgAlert.description, "Awesome!\nYou Got 100 Coins...");
  EXPECT_EQ(VideoAdResourceEvents(), 1);
  // Leaves time for a payment started by the second report to arrive, had there been one.
  Run(2);
  EXPECT_EQ(profile().Coins(), before + 100);
}

TEST_F(AdvertsTest, EarnedAndClosedInEitherOrderPayTheShowingOnceAndLoadTheNextVideo) {
  for (bool closedFirst : {false, true}) {
    SCOPED_TRACE(closedFirst ? "closed first" : "earned first");
    // Both the stored data and the list of adverts outlive a run. Without these steps the second
    // pass would start from the first one's balance, and StartWithVideo would find more than the
    // one video it insists on.
    eng::Prefs::DeleteAll();
    NewRun();
    advertising.rewarded.clear();
    StartWithVideo();
    const int before = profile().Coins();
    manager().ShowRewardedAd(true);
    // Taken before the close, because video() returns the replacement as soon as that is made.
    plat::FakeRewardedAd& shown = video();
    if (closedFirst) {
      shown.Close();
      Run(0.3f);
      shown.Earn();  // late, but still inside the closed video's 0.7 s
    } else {
      shown.Earn();
      shown.Close();
    }
    // Long enough for both the 1 s reward delay and the 0.7 s wait before the next load. With the
    // close first, the reward falls due 0.3 + 1 = 1.3 s after closing, and the checks come at 1.8
    // s.
    Run(1.5f);
    EXPECT_EQ(profile().Coins(), before + 100);
    ASSERT_EQ(advertising.rewarded.size(), 2u) << "a new video is loaded after closing";
    EXPECT_EQ(advertising.rewarded.back()->loads, 1);
    shown.Earn();  // the closed advert was let go: nothing more
    Run(1.5f);
    EXPECT_EQ(profile().Coins(), before + 100);
  }
}

TEST_F(AdvertsTest, TheRewardChoiceIsTheOneOfTheShowingEvenAfterTheNextLoad) {
  StartWithVideo();
  const int before = profile().Coins();
  manager().ShowRewardedAd(false);
  plat::FakeRewardedAd& shown = video();
  shown.Earn();
  shown.Close();
  // The next video starts loading 0.7 s later, which resets the static choice before the
  // reward is due at 1 s.
  Run(0.8f);
  // Proves that the reload has already put the choice back to true at 0.8 s. A payment that read
  // the static at 1 s would pay here, so the choice must be kept with the showing.
  ASSERT_TRUE(RewardedVideoAd::_giveReward);
  Run(0.7f);
  EXPECT_EQ(profile().Coins(), before) << "asked for without reward";

  // A video closed without the earned report pays nothing either.
  video().FinishLoad();
  manager().ShowRewardedAd(true);
  video().Close();
  Run(2);
  EXPECT_EQ(profile().Coins(), before);
}

TEST_F(AdvertsTest, NoVideoReadyStartsALoadAndSaysSo) {
  StartHome({kManager, kAds});
  // The SDK has not reported yet: nothing is loading.
  manager().ShowRewardedAd(true);
  EXPECT_EQ(alert.msgAlert.heading, "Ohh!");
  EXPECT_EQ(alert.msgAlert.description, "Video is not available right now\nTry again later!");
  ASSERT_EQ(advertising.rewarded.size(), 1u);
  EXPECT_EQ(advertising.rewarded[0]->loads, 1);
  // The variant that respects ad removal stays silent.
  alert.CloseAlert();
  // The alert was closed just before, so one that is open now could only come from this call.
  manager().ShowRewardedAdIfAllowed(true);
  EXPECT_FALSE(alert.IsOpen());
}

TEST_F(AdvertsTest, AdRemovalStopsBannersAndInterstitialsButNotAskedForVideos) {
  StartWithVideo(/*adsRemoved=*/true);
  Banner::Instance()->RequestBannerIfAllowed();
  ASSERT_EQ(advertising.banners.size(), 1u);
  // The banner object exists even with adverts removed; what the purchase prevents is its loading.
  // Interstitials, checked below, are not even made.
  EXPECT_EQ(advertising.banners[0]->loads, 0);
  Interstitial::Instance()->LoadInterstitial();
  Interstitial::Instance()->RequestInterstitiallyIfAllowed();
  EXPECT_TRUE(advertising.interstitials.empty());
  manager().ShowRewardedAdIfAllowed(true);
  EXPECT_EQ(video().shows, 0);
  const int before = profile().Coins();
  // Unlike the variant above, this call does not look at the purchase: a player who paid can still
  // choose to watch a video for coins.
  manager().ShowRewardedAd(true);
  EXPECT_EQ(video().shows, 1);
  video().Earn();
  Run(1.2f);
  EXPECT_EQ(profile().Coins(), before + 100);
}

TEST_F(AdvertsTest, AnInterstitialIsMadeOnFirstUseAndShownOnlyWhenLoaded) {
  StartHome({kManager, kAds});
  Interstitial& ads = *Interstitial::Instance();
  ads.ShowAd();  // nothing made yet: nothing happens
  ads.LoadInterstitial();
  ASSERT_EQ(advertising.interstitials.size(), 1u);
  plat::FakeInterstitialAd& made = *advertising.interstitials[0];
  EXPECT_EQ(made.unit, "interstitial-unit");
  EXPECT_EQ(made.loads, 1);
  ads.ShowAd();
  EXPECT_EQ(made.shows, 0);
  made.FinishLoad();
  ads.ShowAd();
  EXPECT_EQ(made.shows, 1);
  profile().IsAdsPurchased(true);
  // Reports the advert as loaded again, so that the purchase is what holds back the next show, not
  // a missing load.
  made.FinishLoad();
  ads.ShowAd();
  EXPECT_EQ(made.shows, 1);
}

TEST_F(AdvertsTest, TheBannerIsHiddenAtHomeAndShownInLevelsUnlessAdsWereRemoved) {
  SetScenes({{"Home", boottest::SceneOf({boottest::Controller(99), kManager, kAds})},
             {"S1L1", boottest::SceneOf({})}});
  Open(0);
  host->Step(1);
  ASSERT_EQ(advertising.banners.size(), 1u);
  plat::FakeBannerView& banner = *advertising.banners[0];
  EXPECT_EQ(banner.position, plat::AdPosition::TopRight);
  world().LoadScene(1);
  host->Step(1);
  // The banner made at home is loaded on entering the level, and the same object is then shown and
  // hidden across scene changes.
  EXPECT_EQ(banner.loads, 1);
  EXPECT_TRUE(banner.visible);
  world().LoadScene(0);
  host->Step(1);
  EXPECT_FALSE(banner.visible);
  // Bought while the banner is hidden, so this covers the check made on entering a level; the next
  // test covers a banner already on screen.
  profile().IsAdsPurchased(true);
  world().LoadScene(1);
  host->Step(1);
  EXPECT_FALSE(banner.visible);
}

TEST_F(AdvertsTest, BuyingAdRemovalInALevelTakesTheBannerAwayAtOnce) {
  SetScenes(
      {{"Home", boottest::SceneOf({boottest::Controller(99), kManager, kAds, economytest::kIap})},
       {"S1L1", boottest::SceneOf({})}});
  Open(0);
  host->Step(1);
  store.SucceedInitialize();
  world().LoadScene(1);
  host->Step(1);
  plat::FakeBannerView& banner = *advertising.banners[0];
  ASSERT_TRUE(banner.visible);
  // No frame is stepped between the delivery and the check, so the banner has to be hidden within
  // the grant itself.
  store.Deliver("starter_pack", "tx-starter");
  EXPECT_FALSE(banner.visible);
  EXPECT_TRUE(profile().IsAdsPurchased());
}

}  // namespace
