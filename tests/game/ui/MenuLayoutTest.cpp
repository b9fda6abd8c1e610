// The home menus and the mini-games hub as the player sees them, on the window shapes the game
// must serve: the smallest window, 4K, a 21:9 and a 9:16 one. On each screen every control keeps
// to the safe area, none covers another, every button without a picture of its own is drawn as a
// face of the theme, no text is drawn below the least size, and a panel's dimmer reaches the
// window's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/ui/UiTheme.h"
#include "game/core/BootTestSupport.h"
#include "game/ui/AudioManager.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ServicesOverlay.h"

namespace {

using eng::Rect;
using eng::UiRole;
using Call = uitest::RecordingPainter::Call;

using uitest::FaceRole;
using uitest::Inside;
using uitest::Overlap;
using uitest::Same;
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class MenuLayout : public boottest::BootTest, public ::testing::WithParamInterface<eng::Vec2> {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    ServicesOverlay::Close();
    eng::Application::ClearQuit();
    AudioManager::ResetSwitches();
    eng::Prefs::SetInt(MainMenu::LanguageSelectedKey, 1);
    eng::UiScreen::Size(GetParam());
  }
  void TearDown() override {
    eng::UiScreen::Size(eng::UiScreen::kDefaultSize);
    eng::Application::ClearQuit();
    ServicesOverlay::Close();
    BootTest::TearDown();
  }
  void Open(int buildIndex) {
    ASSERT_TRUE(host->LoadBuildIndex(buildIndex)) << host->errors()[0];
    Run(12);  // past the loading overlay and the hub's first advert
  }
  void Press(const std::string& name) {
    ASSERT_TRUE(eng::UiSystem::Current()->PressControl(name)) << name;
    Run(1);
  }
  uitest::RecordingPainter Draw() {
    uitest::RecordingPainter painter;
    world().GetSystem<eng::UiSystem>()->Draw(painter);
    return painter;
  }
  // The live controls whose path starts with one of the prefixes.
  std::vector<const eng::UiNode*> Controls(const std::vector<std::string>& prefixes) {
    std::vector<const eng::UiNode*> out;
    for (const eng::UiNode& node : eng::UiSystem::Current()->Layout()) {
      auto* control = node.object->GetComponent<eng::Selectable>();
      if (!control || !control->isActiveAndEnabled()) continue;
      for (const std::string& p : prefixes)
        if (StartsWith(node.object->Path(), p)) {
          out.push_back(&node);
          break;
        }
    }
    return out;
  }
  UiRole RoleOf(const uitest::RecordingPainter& drawn, const std::string& path) {
    eng::Object* o = world().Find(path);
    EXPECT_NE(o, nullptr) << path;
    const eng::UiNode* node = o ? eng::UiSystem::Current()->NodeOf(o) : nullptr;
    return node ? FaceRole(drawn, node->rect) : UiRole::None;
  }

  // The controls of one screen (those under the prefixes): in the safe area, apart, faces.
  void ExpectTidy(const std::string& screen, const std::vector<std::string>& prefixes) {
    SCOPED_TRACE(screen);
    Rect safe = eng::UiTheme::SafeArea(GetParam());
    auto controls = Controls(prefixes);
    ASSERT_GE(controls.size(), 2u);
    uitest::RecordingPainter drawn = Draw();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const eng::UiNode& a = *controls[i];
      EXPECT_TRUE(Inside(a.rect, safe)) << a.object->Path() << " leaves the safe area";
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(a.rect, controls[j]->rect))
            << a.object->Path() << " covers " << controls[j]->object->Path();
      // A button is a face, unless it is a picture of its own (the season arrows, the sound
      // switches, a chest, a card).
      const auto* image = a.object->GetComponent<eng::UIImage>();
      bool picture = image && !image->image.empty() && image->role == UiRole::None;
      if (a.object->GetComponent<eng::Button>() && !picture) {
        EXPECT_NE(FaceRole(drawn, a.rect), UiRole::None) << a.object->Path() << " is not a face";
      }
    }
    int texts = 0;
    for (const Call& text : drawn.Of("text")) {
      ++texts;
      EXPECT_GE(text.size, eng::UiTheme::kMinTextPixels - 1e-3f) << text.text;
    }
    EXPECT_GT(texts, 0);
  }
};

TEST_P(MenuLayout, TheHomeScreenAndTheSeasonMap) {
  Open(0);
  ExpectTidy("home", {"MainCanvas/", "Store/StoreButton"});
  uitest::RecordingPainter drawn = Draw();
  struct Case {
    const char* path;
    UiRole role;
  } cases[] = {{"MainCanvas/PlayButton", UiRole::Primary},
               {"MainCanvas/MiniGamesButton", UiRole::Go},
               {"MainCanvas/SettingsButton", UiRole::Info},
               {"Store/StoreButton", UiRole::Info},
               {"CoinsBar/Balance", UiRole::Panel}};
  for (const Case& c : cases) EXPECT_EQ(RoleOf(drawn, c.path), c.role) << c.path;

  Press("PlayButton");
  ExpectTidy("season map", {"SeasonMapCanvas/", "Store/StoreButton"});
  Press("LevelsButton");
  ExpectTidy("level panel", {"SeasonMapCanvas/LevelPanel/"});
  drawn = Draw();
  EXPECT_EQ(RoleOf(drawn, "SeasonMapCanvas/LevelPanel/ClosePanelButton"), UiRole::Danger);
}

TEST_P(MenuLayout, TheStoreShowsEachPriceOnItsBuyButton) {
  Open(0);
  Press("StoreButton");
  ExpectTidy("store", {"Store/StoreWindow/"});
  uitest::RecordingPainter drawn = Draw();
  EXPECT_TRUE(uitest::DimsTheWholeWindow(drawn, GetParam()));
  EXPECT_EQ(RoleOf(drawn, "Store/StoreWindow/Panel"), UiRole::Panel);
  EXPECT_EQ(RoleOf(drawn, "Store/StoreWindow/Panel/Coins1000Row"), UiRole::Inset);
  // The price is written on the yellow button that buys it.
  eng::Object* buy = world().Find("Store/StoreWindow/Panel/Coins1000Row/BuyCoins1000Button");
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(RoleOf(drawn, buy->Path()), UiRole::Primary);
  Rect face = eng::UiSystem::Current()->NodeOf(buy)->rect;
  const auto* price = buy->FindChild("Price")->GetComponent<eng::Label>();
  ASSERT_NE(price, nullptr);
  bool shown = false;
  for (const Call& text : drawn.Of("text"))
    if (text.text == price->text && Inside({text.at.x, text.at.y, 0, text.size}, face))
      shown = true;
  EXPECT_TRUE(shown) << "\"" << price->text << "\" is not drawn on its buy button";
}

TEST_P(MenuLayout, SettingsAndTheLanguageChooserStandOnADimmer) {
  Open(0);
  Press("SettingsButton");
  ExpectTidy("settings", {"SettingsPanel/"});
  uitest::RecordingPainter drawn = Draw();
  EXPECT_TRUE(uitest::DimsTheWholeWindow(drawn, GetParam()));
  EXPECT_EQ(RoleOf(drawn, "SettingsPanel/Box"), UiRole::Panel);
  Press("CloseButton");
  MainMenu::Instance->OpenLanguageChooser();
  Run(1);
  ExpectTidy("language", {"LanguageChooser/"});
  EXPECT_TRUE(uitest::DimsTheWholeWindow(Draw(), GetParam()));
}

TEST_P(MenuLayout, TheMiniGamesHubAndItsWheel) {
  Open(81);
  ExpectTidy("hub", {"Canvas/MiniGamesHub/HubMain/"});
  uitest::RecordingPainter drawn = Draw();
  const std::string hub = "Canvas/MiniGamesHub/HubMain/";
  EXPECT_EQ(RoleOf(drawn, hub + "SpinnerCard"), UiRole::Panel);
  EXPECT_EQ(RoleOf(drawn, hub + "SpinnerCard/SpinnerButton"), UiRole::Primary);
  EXPECT_EQ(RoleOf(drawn, hub + "HomeButton"), UiRole::Info);
  // The hub stands on the sky, not on a flat colour: the backdrop reaches every edge.
  bool sky = false;
  Rect window{0, 0, GetParam().x, GetParam().y};
  for (const Call& image : drawn.Of("image"))
    if (image.text.find("sky") != std::string::npos && Same(image.rect, window, 0.5f)) sky = true;
  EXPECT_TRUE(sky);
  Press("SpinnerButton");
  ExpectTidy("wheel", {"Canvas/MiniGamesHub/SpinnerPanel/"});
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLayout,
                         ::testing::Values(eng::Vec2{480, 270}, eng::Vec2{3840, 2160},
                                           eng::Vec2{2560, 1080}, eng::Vec2{720, 1280}),
                         [](const auto& info) {
                           return std::to_string(int(info.param.x)) + "x" +
                                  std::to_string(int(info.param.y));
                         });

}  // namespace
