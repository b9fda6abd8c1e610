/*
 * Lets the player see and close the desktop provider's adverts, and gives scene data a way to
 * reach the advert managers. Register adds a world set-up hook that gives a world two parts: an
 * input system, which closes or advances the showing before the update, and a screen pass, which
 * draws it. The two parts share no state but the provider, which both look up again each time they
 * run. The button methods are separate and only forward to the managers' single instances.
 */
#include "game/economy/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Services.h"
#include "game/economy/Adverts.h"
#include "game/ui/Terms.h"
#include "platform/ads/DesktopAdvertising.h"

namespace {

// Null when the installed advertising service is of another type. Both the input system and the
// drawing then do nothing, so the overlay can stay registered with any backend.
plat::DesktopAdvertising* Desktop() {
  return dynamic_cast<plat::DesktopAdvertising*>(Services::advertising());
}

// Steps the provider once per frame and takes the player's input away from the game while an
// advert is up.
class AdInput : public eng::System {
 public:
  explicit AdInput(eng::World& world) : world_(world) {}
  void BeforeUpdate() override {
    plat::DesktopAdvertising* ads = Desktop();
    if (!ads) return;
    if (ads->CurrentShowing()) {
      // The advert covers the window: nothing beneath it is pressed.
      bool tapped = false;
      // The UI may be absent, but touches are still examined so that a tap can close the advert.
      eng::UiSystem* ui = eng::UiSystem::Current();
      for (const auto& t : eng::Input::Touches()) {
        tapped = tapped || t.phase == eng::Touch::Phase::Began;
        if (ui) ui->IgnorePress(t.press);
      }
      // The advert takes the back key too; the frame that showed it does not also close it.
      bool back = eng::Input::TakeBack();
      // The touch or key that opened the advert may still be reported in the first frame it is
      // seen, so closing waits for seen_. A frame that closes the advert does not tick it as well.
      if (seen_ && (back || tapped)) {
        eng::Report::Append("adverts", "closed by the viewer");
        ads->CloseShowing();
      } else {
        // Unscaled time keeps the countdown running when the game's own time is slowed or stopped.
        ads->Tick(world_.time.unscaledDeltaTime);
      }
      seen_ = true;
    } else {
      // Clearing the flag gives the next advert its own first frame in which input cannot close
      // it. The provider is still ticked, but with no time passing.
      seen_ = false;
      ads->Tick(0);
    }
  }

 private:
  eng::World& world_;
  bool seen_ = false;
};

void Draw(eng::Painter& p) {
  plat::DesktopAdvertising* ads = Desktop();
  if (!ads) return;
  eng::Vec2 size = p.Size();
  // Sizes are written for a window 720 high and grow with the height alone: at 1440 the scale is 2
  // and the banner strip is 640 by 100.
  float scale = size.y / 720.f;
  if (auto banner = ads->VisibleBanner()) {
    float w = 320 * scale, h = 50 * scale;
    eng::Rect strip{size.x - w, 0, w, h};
    p.FillRect(strip, {0.96f, 0.96f, 0.92f, 1});
    p.OutlineRect(strip, {0.3f, 0.3f, 0.3f, 1}, 2 * scale);
    // The tag and the line fit the strip in any language: the tag is as wide as its word, and
    // the line shrinks to the room left beside it.
    const std::string tag = Term("Ad");
    const float tagPx = 16 * scale, pad = 6 * scale;
    // A short word still gets a tag 30 units wide; a longer one widens it and leaves less room for
    // the line.
    const float tagW = std::max(30 * scale, p.MeasureText(tag, tagPx).x + pad);
    p.FillRect({strip.x + pad, strip.y + 12 * scale, tagW, 22 * scale}, {1, 0.75f, 0.1f, 1});
    p.Text(tag, {strip.x + pad + tagW / 2, strip.y + 14 * scale}, tagPx, {0.1f, 0.1f, 0.1f, 1},
           eng::TextAlign::Center);
    const std::string line = Term("Big Rig Rentals - diggers by the day");
    const float left = strip.x + 2 * pad + tagW, room = strip.x + w - pad - left;
    float linePx = 14 * scale;
    // At scale 1 with the narrowest tag the room is 320 - 6 - 42 = 272, so a line measuring 340
    // drops from 14 to 11.2. A line that fits keeps its size, and the test for zero guards the
    // division.
    if (float width = p.MeasureText(line, linePx).x; width > room && width > 0)
      linePx *= room / width;
    // The offset from the strip's middle follows the final text size, so a shrunken line stays
    // centred in height.
    p.Text(line, {left + room / 2, strip.y + 25 * scale - linePx * 0.6f}, linePx,
           {0.15f, 0.15f, 0.2f, 1}, eng::TextAlign::Center);
  }
  auto showing = ads->CurrentShowing();
  if (!showing) return;
  // Painted after the banner, so a full-window advert covers the strip as well as the game.
  p.FillRect({0, 0, size.x, size.y}, {0.05f, 0.06f, 0.1f, 1});
  eng::Rect card{size.x * 0.15f, size.y * 0.18f, size.x * 0.7f, size.y * 0.5f};
  p.FillRect(card, showing->rewarded ? eng::Color{0.16f, 0.35f, 0.6f, 1}
                                     : eng::Color{0.45f, 0.25f, 0.55f, 1});
  p.OutlineRect(card, {1, 0.78f, 0.25f, 1}, 3 * scale);
  p.Text(showing->rewarded ? Term("Video advert") : Term("Advertisement"),
         {size.x / 2, card.y + 30 * scale}, 48 * scale, {1, 1, 1, 1}, eng::TextAlign::Center);
  p.Text(TermFormat("Tavrolo desktop adverts: {0}", {showing->unit}),
         {size.x / 2, card.y + 110 * scale}, 24 * scale, {0.85f, 0.9f, 1, 1},
         eng::TextAlign::Center);
  // The progress of the countdown.
  float done = showing->seconds > 0 ? 1 - showing->remaining / showing->seconds : 1;
  eng::Rect bar{card.x + 40 * scale, card.y + card.h - 70 * scale, card.w - 80 * scale, 18 * scale};
  p.FillRect(bar, {0, 0, 0, 0.4f});
  // With 5 seconds in all and 2 remaining, done is 0.6 and the bar is filled that far. An advert
  // with no length gets a full bar, not a division by zero.
  p.FillRect({bar.x, bar.y, bar.w * done, bar.h}, {1, 0.78f, 0.25f, 1});
  std::string line;
  if (showing->remaining > 0) {
    // Rounded up, so 2.3 seconds reads as 3 and the text never shows 0 while time remains.
    int left = int(std::ceil(showing->remaining));
    line = showing->rewarded ? TermFormat("Reward in {0} s", {std::to_string(left)})
                             : TermFormat("Closes in {0} s", {std::to_string(left)});
  } else {
    line = showing->rewarded ? Term("Reward earned!") : Term("Thanks for watching");
  }
  p.Text(line, {size.x / 2, card.y + card.h + 30 * scale}, 36 * scale, {1, 1, 1, 1},
         eng::TextAlign::Center);
  p.Text(showing->rewarded && showing->remaining > 0
             ? Term("Tap or Esc to close (no reward before the end)")
             : Term("Tap or Esc to close"),
         {size.x / 2, card.y + card.h + 90 * scale}, 24 * scale, {0.7f, 0.7f, 0.7f, 1},
         eng::TextAlign::Center);
}

}  // namespace

void AdOverlay::Register() {
  // Repeated calls must not add a second hook, which would tick the countdown twice per frame and
  // draw everything twice.
  static bool done = false;
  if (done) return;
  done = true;
  eng::World::SetupHooks().push_back([](eng::World& w) {
    w.AddOwnedSystem(std::make_unique<AdInput>(w));
    eng::RenderSystem::Of(w).AddScreenPass(1900, [](eng::Painter& p) { Draw(p); });
  });
}

void AdButtons::ShowRewardedAd(bool giveReward) {
  RewardedVideoAd::Instance()->ShowRewardedAd(giveReward);
}
void AdButtons::ShowRewardedAdIfAllowed(bool giveReward) {
  RewardedVideoAd::Instance()->ShowRewardedAdIfAllowed(giveReward);
}
void AdButtons::RequestBannerIfAllowed() { Banner::Instance()->RequestBannerIfAllowed(); }
void AdButtons::RequestInterstitiallyIfAllowed() {
  Interstitial::Instance()->RequestInterstitiallyIfAllowed();
}
void AdButtons::LoadInterstitial() { Interstitial::Instance()->LoadInterstitial(); }
void AdButtons::ShowInterstitial() { Interstitial::Instance()->ShowAd(); }
