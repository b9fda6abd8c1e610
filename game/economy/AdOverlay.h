#pragma once
// Draws the desktop advert provider's adverts over the game: the banner strip while a banner
// is shown, and over the whole window an interstitial or a video with its countdown. It runs
// the countdown on real frame time, and a tap or the back key closes the advert.
class AdOverlay {
 public:
  static void Register();
};

// Operations for scene buttons and start events (the managers themselves live across scenes,
// so scene data reaches them through this).
#include "engine/core/Component.h"

class AdButtons : public eng::Component {
 public:
  void ShowRewardedAd(bool giveReward);
  void ShowRewardedAdIfAllowed(bool giveReward);
  void RequestBannerIfAllowed();
  void RequestInterstitiallyIfAllowed();
  void LoadInterstitial();
  void ShowInterstitial();
};
