/*
 * Shows a modal purchase prompt and reports the player's choice to a callback. One static state
 * holds the open prompt: Show fills it, Draw paints it, and PromptInput turns taps and the back
 * key into Buy or Cancel. Both choices end in Answer, which closes the prompt before calling back.
 * Register installs the input system and the drawing pass through a world setup hook.
 */
#include "game/economy/StoreOverlay.h"

#include <memory>
#include <utility>

#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/IAPManager.h"
#include "game/ui/Terms.h"

namespace {

struct State {
  bool open = false;
  plat::PurchasePrompt prompt;
  // Moved out when the prompt is answered, so one prompt calls it at most once.
  plat::PurchaseAnswer answer;
};
State& S() {
  static State s;
  return s;
}

std::string ProductName(const std::string& id) {
  if (id == IAPManager::NoAds) return Term("Remove ads forever");
  // The amount is part of the text, so it has to change together with
  // IAPManager::StarterPackCoins.
  if (id == IAPManager::StarterPack) return Term("Starter pack: 2500 coins, no ads");
  // PackCoins returns 0 for an id that is no coin pack, which falls through to showing the raw id.
  if (int coins = IAPManager::PackCoins(id))
    return TermFormat("{0} coins", {std::to_string(coins)});
  return id;
}

// The panel and its two buttons in window pixels, for drawing and for taps alike.
struct Layout {
  eng::Rect panel, buy, cancel;
};
// Sizes are designed for a window 720 pixels high and scale with height alone. At 1280 by 720 the
// scale is 1: the panel sits at (330, 195), both buttons at y = 195 + 330 - 70 - 30 = 425, Buy at
// x = 400 and Cancel at x = 660, 40 pixels apart.
Layout LayoutFor(eng::Vec2 size) {
  float scale = size.y / 720.f;
  float w = 620 * scale, h = 330 * scale;
  Layout l;
  l.panel = {(size.x - w) / 2, (size.y - h) / 2, w, h};
  float bw = 220 * scale, bh = 70 * scale, by = l.panel.y + h - bh - 30 * scale;
  l.buy = {size.x / 2 - bw - 20 * scale, by, bw, bh};
  l.cancel = {size.x / 2 + 20 * scale, by, bw, bh};
  return l;
}

bool Inside(const eng::Rect& r, eng::Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

void Answer(plat::DesktopPurchaseAnswer a) {
  State& s = S();
  if (!s.open) return;
  // Closed and emptied before the callback runs, so a callback that shows another prompt finds
  // this one finished and its new state is not overwritten afterwards.
  s.open = false;
  plat::PurchaseAnswer answer = std::move(s.answer);
  eng::Report::Append("storePrompt",
                      {{"product", s.prompt.productId},
                       {"answer", a == plat::DesktopPurchaseAnswer::Buy ? "buy" : "cancel"}});
  if (answer) answer(a);
}

class PromptInput : public eng::System {
 public:
  void BeforeUpdate() override {
    if (!S().open) return;
    // The prompt takes every touch: nothing beneath it is pressed while it is open.
    eng::UiSystem* ui = eng::UiSystem::Current();
    // Runs ahead of the returns below, so the tap that closes the prompt does not also press a
    // button beneath it.
    for (const auto& t : eng::Input::Touches())
      if (ui) ui->IgnorePress(t.press);
    if (eng::Input::TakeBack()) return StoreOverlay::Cancel();
    // Draw takes its size from the painter; taps match the drawn buttons as long as both sizes
    // agree.
    Layout l = LayoutFor({float(eng::Screen::width()), float(eng::Screen::height())});
    for (const auto& t : eng::Input::Touches()) {
      // A finger already down when the prompt opened, or one sliding onto a button, does not count
      // as a press.
      if (t.phase != eng::Touch::Phase::Began) continue;
      if (Inside(l.buy, t.position)) return StoreOverlay::Buy();
      if (Inside(l.cancel, t.position)) return StoreOverlay::Cancel();
    }
  }
};

void Draw(eng::Painter& p) {
  const State& s = S();
  if (!s.open) return;
  eng::Vec2 size = p.Size();
  float scale = size.y / 720.f;
  Layout l = LayoutFor(size);
  p.FillRect({0, 0, size.x, size.y}, {0, 0, 0, 0.65f});
  p.FillRect(l.panel, {0.12f, 0.14f, 0.2f, 0.98f});
  p.OutlineRect(l.panel, {1, 0.78f, 0.25f, 1}, 2 * scale);
  p.Text(Term("Confirm purchase"), {size.x / 2, l.panel.y + 24 * scale}, 40 * scale,
         {1, 0.78f, 0.25f, 1}, eng::TextAlign::Center);
  p.Text(ProductName(s.prompt.productId), {size.x / 2, l.panel.y + 100 * scale}, 32 * scale,
         {1, 1, 1, 1}, eng::TextAlign::Center);
  p.Text(TermFormat("Price: {0}", {s.prompt.price}), {size.x / 2, l.panel.y + 150 * scale},
         32 * scale, {1, 0.85f, 0.3f, 1}, eng::TextAlign::Center);
  p.FillRect(l.buy, {0.2f, 0.65f, 0.3f, 1});
  p.Text(Term("Buy"), {l.buy.x + l.buy.w / 2, l.buy.y + 16 * scale}, 34 * scale, {1, 1, 1, 1},
         eng::TextAlign::Center);
  p.FillRect(l.cancel, {0.45f, 0.45f, 0.5f, 1});
  p.Text(Term("Cancel"), {l.cancel.x + l.cancel.w / 2, l.cancel.y + 16 * scale}, 34 * scale,
         {1, 1, 1, 1}, eng::TextAlign::Center);
}

}  // namespace

void StoreOverlay::Show(const plat::PurchasePrompt& prompt, plat::PurchaseAnswer answer) {
  State& s = S();
  // A prompt left open is answered before the next one replaces it.
  if (s.open) Answer(plat::DesktopPurchaseAnswer::Cancel);
  s.open = true;
  s.prompt = prompt;
  s.answer = std::move(answer);
  eng::Report::Append("storePrompt", {{"product", prompt.productId}, {"price", prompt.price}});
}

bool StoreOverlay::IsOpen() { return S().open; }
void StoreOverlay::Buy() { Answer(plat::DesktopPurchaseAnswer::Buy); }
void StoreOverlay::Cancel() { Answer(plat::DesktopPurchaseAnswer::Cancel); }

// Answer leaves the prompt's data in place, so this still gives the last prompt's text after it
// was closed.
std::string StoreOverlay::Title() {
  const State& s = S();
  return ProductName(s.prompt.productId) + " - " + s.prompt.price;
}

void StoreOverlay::Register() {
  // A second hook would give a world two input systems and draw the prompt twice.
  static bool done = false;
  if (done) return;
  done = true;
  eng::World::SetupHooks().push_back([](eng::World& w) {
    w.AddOwnedSystem(std::make_unique<PromptInput>());
    eng::RenderSystem::Of(w).AddScreenPass(1950, [](eng::Painter& p) { Draw(p); });
  });
}
