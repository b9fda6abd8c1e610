#include "game/economy/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTheme.h"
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
  // The banner is as big as the interface around it (on an upright window too), and the
  // level's coin counter sits below its strip; never so small that its line drops below the
  // least text size.
  float scale = std::max(eng::UiTheme::FitScale(eng::UiTheme::SafeArea(size), {1280, 720}),
                         eng::UiTheme::kMinTextPixels / 14);
  if (auto banner = ads->VisibleBanner()) {
    float w = 320 * scale, h = 50 * scale;
    eng::Rect strip{size.x - w, 0, w, h};
    eng::UiTheme::DrawFace(p, strip, eng::UiRole::Panel, scale, false);
    // The tag and the line fit the strip in any language: the tag is as wide as its word, and
    // the line shrinks to the room left beside it.
    const std::string tag = Term("Ad");
    const float tagPx = 16 * scale, pad = 6 * scale;
    const float tagW = std::max(30 * scale, p.MeasureText(tag, tagPx).x + pad);
    eng::UiTheme::DrawBox(p, {strip.x + pad, strip.y + 12 * scale, tagW, 22 * scale},
                          eng::UiTheme::Look(eng::UiRole::Primary).fill, scale, 4);
    p.Text(tag, {strip.x + pad + tagW / 2, strip.y + 14 * scale}, tagPx, {0.1f, 0.1f, 0.1f, 1},
           eng::TextAlign::Center);
    const std::string line = Term("Big Rig Rentals - diggers by the day");
    const float left = strip.x + 2 * pad + tagW, room = strip.x + w - pad - left;
    float linePx = 14 * scale;
    if (float width = p.MeasureText(line, linePx).x; width > room && width > 0)
      linePx = std::max(eng::UiTheme::kMinTextPixels, linePx * room / width);
    p.Text(line, {left + room / 2, strip.y + 25 * scale - linePx * 0.6f}, linePx,
           {0.15f, 0.15f, 0.2f, 1}, eng::TextAlign::Center);
  }
  auto showing = ads->CurrentShowing();
  if (!showing) return;
  // The advert covers the window in the interface's look: a dark backdrop over the whole window,
  // one panel in the safe area with the title, the advert, its countdown and how to close it.
  namespace theme = eng::UiTheme;
  p.FillRect({0, 0, size.x, size.y}, {0.11f, 0.122f, 0.141f, 0.94f});
  eng::Rect safe = theme::SafeArea(size);
  float k = theme::FitScale(safe, {1280, 720});
  eng::Vec2 mid{safe.x + safe.w / 2, safe.y + safe.h / 2};
  eng::Rect card{mid.x - 440 * k, mid.y - 230 * k, 880 * k, 460 * k};
  theme::DrawFace(p, card, eng::UiRole::Panel, k, false);
  const eng::Color dark = theme::Look(eng::UiRole::Panel).text;
  // A line wider than the panel wraps at its spaces (and shrinks no further than the least text
  // size); the lines of one text stand centred about its place.
  auto text = [&](const std::string& line, float y, float fontSize, bool bold) {
    float px = theme::TextPixels(fontSize, k);
    p.Bold(bold);
    std::vector<std::string> lines = eng::Label::Wrap(p, line, px, card.w - 48 * k);
    float top = card.y + y * k - (lines.size() - 1) * px * 0.6f;
    for (const std::string& l : lines) {
      p.Text(l, {mid.x, top}, px, dark, eng::TextAlign::Center);
      top += px * 1.2f;
    }
    p.Bold(false);
  };
  text(showing->rewarded ? Term("Video advert") : Term("Advertisement"), 36, 48, true);
  text(TermFormat("Tavrolo desktop adverts: {0}", {showing->unit}), 120, 24, false);
  // The progress of the countdown: a track with the part gone by filled in the primary colour.
  float done = showing->seconds > 0 ? 1 - showing->remaining / showing->seconds : 1;
  eng::Rect bar{card.x + 60 * k, card.y + 190 * k, card.w - 120 * k, 36 * k};
  theme::DrawBox(p, bar, {0.953f, 0.886f, 0.761f, 1}, k, 18);
  if (done > 0) {
    eng::Rect filled{bar.x, bar.y, std::max(bar.h, bar.w * std::min(done, 1.f)), bar.h};
    theme::DrawBox(p, filled, theme::Look(eng::UiRole::Primary).fill, k, 18);
  }
  std::string line;
  if (showing->remaining > 0) {
    int left = int(std::ceil(showing->remaining));
    line = showing->rewarded ? TermFormat("Reward in {0} s", {std::to_string(left)})
                             : TermFormat("Closes in {0} s", {std::to_string(left)});
  } else {
    line = showing->rewarded ? Term("Reward earned!") : Term("Thanks for watching");
  }
  text(line, 270, 32, true);
  text(showing->rewarded && showing->remaining > 0
           ? Term("Tap or Esc to close (no reward before the end)")
           : Term("Tap or Esc to close"),
       360, 20, false);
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
