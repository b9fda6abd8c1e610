/*
 * Shows a simple panel of leaderboard scores or achievements over the game. Show fills one shared
 * state with a title and lines, Draw paints it on each screen pass, and OverlayInput closes it on
 * a new touch or the back key. Register ties the input system and the screen pass to each world at
 * its setup, while the state itself belongs to no world.
 */
#include "game/ui/ServicesOverlay.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Services.h"
#include "game/ui/Terms.h"
#include "platform/core/Settings.h"

namespace {

struct State {
  bool open = false;
  std::string title;
  std::vector<std::string> lines;
};
State& S() {
  static State s;
  return s;
}

// The configured ids are the console's opaque strings; the player reads the boards' names.
std::string BoardName(const std::string& id) {
  if (const plat::Settings* settings = Services::settings()) {
    const auto& ids = settings->leaderboards;
    if (id == ids.coins) return Term("Coins");
    if (id == ids.spinner) return Term("Spinner winnings");
    if (id == ids.card) return Term("Card winnings");
  }
  // An id that matches no configured board, or any id when there are no settings, is shown as it
  // is.
  return id;
}

// While open, the overlay takes every touch, so the tap that closes it never reaches the
// control beneath; the back key closes it too.
class OverlayInput : public eng::System {
 public:
  void BeforeUpdate() override {
    // Leaving before TakeBack keeps the back key available to the game while the overlay is
    // closed.
    if (!S().open) return;
    bool tapped = false;
    eng::UiSystem* ui = eng::UiSystem::Current();
    // The loop does not stop at the first tap, because each touch's press has to be kept from the
    // controls beneath.
    for (const auto& t : eng::Input::Touches()) {
      tapped = tapped || t.phase == eng::Touch::Phase::Began;
      if (ui) ui->IgnorePress(t.press);
    }
    // TakeBack stands first so that it runs even when a tap already closes the overlay; swapped, a
    // back press in the same frame would stay pending.
    if (eng::Input::TakeBack() || tapped) ServicesOverlay::Close();
  }
};

}  // namespace

// Replaces whatever was shown before. Title and lines are translated here, once per call.
void ServicesOverlay::Show(const plat::GameServicesOverlay& what) {
  State& s = S();
  s.open = true;
  s.lines.clear();
  switch (what.screen) {
    case plat::GameServicesScreen::Achievements:
      s.title = Term("Achievements");
      s.lines.push_back(Term("No achievements yet"));
      break;
    case plat::GameServicesScreen::Leaderboard:
    case plat::GameServicesScreen::AllLeaderboards:
      s.title = Term("Leaderboards");
      for (const auto& row : what.rows)
        s.lines.push_back(BoardName(row.leaderboardId) + "   " +
                          (row.bestScore ? std::to_string(*row.bestScore) : std::string("-")));
      if (s.lines.empty()) s.lines.push_back(Term("No scores yet"));
      break;
  }
}

void ServicesOverlay::Close() { S().open = false; }
bool ServicesOverlay::IsOpen() { return S().open; }
const std::vector<std::string>& ServicesOverlay::Lines() { return S().lines; }

void ServicesOverlay::Draw(eng::Painter& p) {
  const State& s = S();
  if (!s.open) return;
  eng::Vec2 size = p.Size();
  p.FillRect({0, 0, size.x, size.y}, {0, 0, 0, 0.6f});
  // Sizes are written for a window 720 high. At 1080 the scale is 1.5, so three lines give a
  // height of (150 + 150) * 1.5 = 450 and a panel top of 315; the lines start at 450 and step by
  // 75.
  float scale = size.y / 720.f;
  float w = 560 * scale, h = (150 + 50 * float(s.lines.size())) * scale;
  eng::Rect panel{(size.x - w) / 2, (size.y - h) / 2, w, h};
  p.FillRect(panel, {0.12f, 0.14f, 0.2f, 0.97f});
  p.OutlineRect(panel, {1, 0.78f, 0.25f, 1}, 2 * scale);
  p.Text(s.title, {size.x / 2, panel.y + 24 * scale}, 40 * scale, {1, 0.78f, 0.25f, 1},
         eng::TextAlign::Center);
  float y = panel.y + 90 * scale;
  for (const auto& line : s.lines) {
    p.Text(line, {size.x / 2, y}, 30 * scale, {1, 1, 1, 1}, eng::TextAlign::Center);
    y += 50 * scale;
  }
  p.Text(Term("Tap to close"), {size.x / 2, panel.y + h - 40 * scale}, 22 * scale,
         {0.7f, 0.7f, 0.7f, 1}, eng::TextAlign::Center);
}

void ServicesOverlay::Register() {
  // A second call would push the hook again and give each new world two input systems and two
  // passes.
  static bool done = false;
  if (done) return;
  done = true;
  eng::World::SetupHooks().push_back([](eng::World& w) {
    w.AddOwnedSystem(std::make_unique<OverlayInput>());
    eng::RenderSystem::Of(w).AddScreenPass(2000, [](eng::Painter& p) { Draw(p); });
  });
}
