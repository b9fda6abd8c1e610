/*
 * Fills the level panel of one season page by page and runs the coin chest on its second page.
 * OnEnable() takes the season from the carousel and the progress from the profile, then calls
 * CreateMenu(), which flips the page, reuses or makes each icon, ties unlocked ones to their
 * scenes and reports the result. Further calls to CreateMenu() turn the page. OnDisable() destroys
 * the icons and resets _lastPanel so that the next opening starts at the first page.
 * ClaimChestCoins() pays out and saves through the same profile.
 */
#include "game/ui/MenuIconsCreator.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/render/Application.h"
#include "engine/ui/UIRect.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/SceneChanger.h"
#include "game/ui/AlertManager.h"
#include "game/ui/IconTextChanger.h"
#include "game/ui/MenuCameraController.h"
#include "game/ui/Terms.h"
#include "platform/localization/Localization.h"

namespace {

// The index-th child of `row` that is not on its way out (destruction waits for the frame's
// end, so a panel closed and opened in one frame still holds the old icons for a moment).
eng::Object* LiveChild(eng::Object* row, int index) {
  if (!row) return nullptr;
  int k = 0;
  for (auto& child : row->children())
    if (child->IsAlive()) {
      // The index counts live children only: with five dying icons ahead of one new icon, index 0
      // gives the new one.
      if (k == index) return child.get();
      ++k;
    }
  return nullptr;
}

const eng::AssetRef* Entry(const std::vector<eng::AssetRef>& sprites, int index) {
  // Null for an index outside the list lets the caller leave the image as it is.
  if (index < 0 || index >= static_cast<int>(sprites.size())) return nullptr;
  return &sprites[static_cast<std::size_t>(index)];
}

}  // namespace

// CreateMenu() and IconAt() test each of these handles before use, so an icon template may leave
// some of them empty.
void IconTextChanger::Register() {
  eng::Registry::Get()
      .Type<IconTextChanger>("IconTextChanger")
      .field("textMeshPro", &IconTextChanger::textMeshPro)
      .field("buttonScript", &IconTextChanger::buttonScript)
      .field("iconImage", &IconTextChanger::iconImage)
      .field("completedMark", &IconTextChanger::completedMark);
}

bool MenuIconsCreator::IsLevelBuilt(int buildIndex) {
  const auto& list = eng::World::Current().buildList();
  // Without a build list there is nothing to check against, so each level counts as built.
  if (list.empty()) return true;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return false;
  return list[static_cast<std::size_t>(buildIndex)].built;
}

CloudVariables& MenuIconsCreator::Profile() {
  // Fetched on first use and kept until the next OnEnable(); the local data must be loaded before
  // the instance is taken.
  if (!_cloudVariables) {
    PlayGames::EnsureLocalLoaded();
    _cloudVariables = CloudVariables::Instance();
  }
  return *_cloudVariables;
}

void MenuIconsCreator::OnEnable() {
  _languageChanged =
      plat::Localization::Instance().LanguageChanged.Connect([this](const std::string&) {
        // No term is set until the second page has been shown once, so there is no caption to
        // rewrite before that.
        if (!_chestTerm) return;
        _chestCaption = TermWithQuantity(_chestTerm, _chestCoins);
        if (eng::Label* msg = chestMsg.get()) msg->SetText(_chestCaption);
      });
  // Dropped so that Profile() fetches the instance again, in case it was replaced since the panel
  // was last open.
  _cloudVariables.reset();
  CloudVariables& p = Profile();
  int s0 = MenuCameraController::Instance ? MenuCameraController::Instance->currentSeason : 0;
  // The carousel counts seasons from 0, this class from 1; the scene and sprite calculations below
  // subtract the 1 again.
  _currentSeason = s0 + 1;
  switch (s0) {
    case 0:
      // Season 1 has no season before it, so 21 is passed as a finished one: with 20 levels per
      // season it meets the test in SetUnlockLevels().
      SetUnlockLevels(21, p.LevelsUnlockedS1());
      // The unlocked count includes the level still to be played: 8 unlocked means 7 done.
      _levelsDone = p.LevelsUnlockedS1() - 1;
      _chestCoins = s1ChestCoins;
      _chestOpened = p.LevelChestS1();
      break;
    case 1:
      SetUnlockLevels(p.LevelsUnlockedS1(), p.LevelsUnlockedS2());
      _levelsDone = p.LevelsUnlockedS2() - 1;
      _chestCoins = s2ChestCoins;
      _chestOpened = p.LevelChestS2();
      break;
    case 2:
      SetUnlockLevels(p.LevelsUnlockedS2(), p.LevelsUnlockedS3());
      _levelsDone = p.LevelsUnlockedS3() - 1;
      _chestCoins = s3ChestCoins;
      _chestOpened = p.LevelChestS3();
      break;
    case 3:
      SetUnlockLevels(p.LevelsUnlockedS3(), p.LevelsUnlockedS4());
      _levelsDone = p.LevelsUnlockedS4() - 1;
      _chestCoins = s4ChestCoins;
      _chestOpened = p.LevelChestS4();
      break;
    case 4:
      SetUnlockLevels(p.LevelsUnlockedS4(), p.LevelsUnlockedS5());
      // Overrides the count just set and keeps this season shut: even level 1 fails the test 0 <
      // -1, and the chest stays closed. The call above still matters for
      // _allLevelsUnlockedPreSeason. Season 6 works the same way.
      _unlockedLevels = -1;
      _levelsDone = 0;
      _chestCoins = s5ChestCoins;
      _chestOpened = p.LevelChestS5();
      break;
    case 5:
      SetUnlockLevels(p.LevelsUnlockedS5(), p.LevelsUnlockedS6());
      _unlockedLevels = -1;
      _levelsDone = 0;
      _chestCoins = s6ChestCoins;
      _chestOpened = p.LevelChestS6();
      break;
    default:
      _unlockedLevels = 0;
      _levelsDone = 0;
      break;
  }
  CreateMenu();
}

void MenuIconsCreator::SetUnlockLevels(int preSeason, int currentSeason) {
  _allLevelsUnlockedPreSeason = false;
  bool openAll = eng::Application::isDevelopmentBuild() && openAllLevels;
  // Opens the season's levels but stops one short of the count the chest needs, so this switch
  // alone does not make the chest claimable.
  if (openAll) currentSeason = LevelsPerSeason;
  _unlockedLevels = currentSeason;
  if (preSeason >= LevelsPerSeason + 1) {
    _allLevelsUnlockedPreSeason = true;
    return;
  }
  // Holds back the last levels while the previous season is unfinished. With 20 levels and a
  // forced lock of 5 the cap is 15: a player with 18 unlocked gets 15, one with 9 keeps 9.
  int cap = LevelsPerSeason - forceLockLevelsUntilPreSeason;
  if (currentSeason > cap && !openAll) _unlockedLevels = cap;
}

IconTextChanger* MenuIconsCreator::IconAt(int i, bool unlocked) {
  // The first five icons go to row1 and the rest to row2, so i = 7 is index 2 of row2.
  eng::Object* row = i < 5 ? row1.get() : row2.get();
  int index = i < 5 ? i : i - 5;
  if (eng::Object* existing = LiveChild(row, index)) {
    IconTextChanger* icon = existing->GetComponent<IconTextChanger>();
    // A reused icon still carries the listener of the page it showed before; without this, one
    // press would start the old level as well as the new one.
    if (icon)
      if (eng::Button* b = icon->buttonScript.get()) b->onClick.RemoveAllListeners();
    // It may have been made from the other template, which is why CreateMenu() sets the sprite
    // again on each pass.
    return icon;
  }
  if (!row) return nullptr;
  const TemplateRef& tmpl = unlocked ? unLockedIconTemplate : lockedIconTemplate;
  eng::Object* made = tmpl.Instantiate(row);
  if (!made) return nullptr;
  // The rows have no layout of their own: five icons side by side, centred.
  if (auto* rect = made->GetComponent<eng::UIRect>())
    rect->anchoredPosition = {(float(index) - 2.f) * iconSpacing, 0.f};
  return made->GetComponent<IconTextChanger>();
}

void MenuIconsCreator::CreateMenu() {
  // Leaves before the flip, so a call on a hidden panel does not lose the page.
  if (!object()->activeInHierarchy()) return;
  // Comes first because everything below describes the new page: false is the first page, true the
  // second.
  _lastPanel = !_lastPanel;
  if (!_allLevelsUnlockedPreSeason)
    if (eng::Object* notice = unLockPreSeason.get()) notice->SetActive(_lastPanel);
  CoinsChestSettings(_lastPanel);

  nlohmann::json icons = nlohmann::json::array();
  bool complete = true;
  bool comingSoon = false;
  for (int i = 0; i < IconsPerPage; ++i) {
    int level = _lastPanel ? i + 11 : i + 1;
    // Scene numbers run on from season to season. With 20 levels each, season 2, second page, i =
    // 3 gives level 14 and scene 20 + 14 = 34.
    int buildIndex = (_currentSeason - 1) * LevelsPerSeason + level;
    // Progress and build state are kept apart so that a level the player has earned but the build
    // lacks is reported as "notBuilt" and brings up the coming-soon notice, rather than passing
    // for an ordinary locked one.
    bool byProgress = level - 1 < _unlockedLevels;
    bool built = IsLevelBuilt(buildIndex);
    bool unlocked = byProgress && built;
    comingSoon = comingSoon || (byProgress && !built);
    IconTextChanger* icon = IconAt(i, unlocked);
    // One missing icon ends the page: later levels are not drawn, and the report lists only those
    // before it.
    if (!icon) {
      eng::Console::Warn("level panel: no icon for level " + std::to_string(level));
      complete = false;
      break;
    }
    if (eng::UIImage* image = icon->iconImage.get())
      image->image = unlocked ? unlockedIconSprite : lockedIconSprite;
    // Locked icons get no listener. The scene number is copied into the handler, as the loop's
    // variables are gone by the time of a press.
    if (unlocked)
      if (eng::Button* b = icon->buttonScript.get())
        b->onClick.AddListener([buildIndex](const eng::Value&) {
          eng::Console::Log("level panel: start scene " + std::to_string(buildIndex));
          eng::Report::Append("levelStarts", buildIndex);
          if (SceneChanger* changer = SceneChanger::Instance)
            changer->LoadScene(buildIndex);
          else
            eng::World::Current().LoadScene(buildIndex);
        });
    // With 7 levels done, levels 1 to 7 get the mark and level 8 is open without it.
    bool completed = unlocked && level <= _levelsDone;
    if (eng::Object* mark = icon->completedMark.get()) mark->SetActive(completed);
    if (eng::Label* label = icon->textMeshPro.get()) label->SetText(std::to_string(level));
    std::string state = !byProgress ? "locked"
                        : !built    ? "notBuilt"
                        : completed ? "completed"
                                    : "open";
    icons.push_back({{"level", level}, {"scene", buildIndex}, {"state", state}});
  }
  if (complete) _isChangingMenu = true;
  if (eng::Object* notice = comingSoonNotice.get()) notice->SetActive(comingSoon);

  nlohmann::json fact = {{"season", _currentSeason},
                         {"page", _lastPanel ? 2 : 1},
                         {"icons", icons},
                         {"unlockedLevels", _unlockedLevels}};
  if (_lastPanel) fact["chest"] = _chestCaption;
  if (eng::Object* notice = unLockPreSeason.get()) fact["preSeasonNotice"] = notice->activeSelf();
  eng::Report::Append("levelPanel", fact);
}

void MenuIconsCreator::CoinsChestSettings(bool isLastPanel) {
  eng::UIImage* chest = chestImage.get();
  if (chest) chest->object()->SetActive(isLastPanel);
  if (!isLastPanel) return;
  const char* term;
  const std::vector<eng::AssetRef>* sprites;
  // The chest needs one more than the number of levels: with 20 per season, a count of 20 means
  // the last level is open but not finished, and 21 means it is done.
  if (_unlockedLevels < LevelsPerSeason + 1) {
    term = N_("Home/Complete 20 Levels To Get Coins.");
    sprites = &chestClosed;
  } else if (_chestOpened) {
    term = N_("Already claimed some coins");
    sprites = &chestEmpty;
  } else {
    term = N_("Click to claim some coins");
    sprites = &chestOpen;
  }
  // The term is kept beside the finished caption so that the language handler can build the
  // caption again in the new language.
  _chestTerm = term;
  _chestCaption = TermWithQuantity(term, _chestCoins);
  if (eng::Label* msg = chestMsg.get()) msg->SetText(_chestCaption);
  if (chest)
    if (const eng::AssetRef* sprite = Entry(*sprites, _currentSeason - 1)) chest->image = *sprite;
}

void MenuIconsCreator::ClaimChestCoins() {
  // Uses the same threshold as the caption, so a press on a closed or emptied chest pays nothing.
  if (_chestOpened || _unlockedLevels < LevelsPerSeason + 1) return;
  CloudVariables& p = Profile();
  // Coins and the claimed flag change together and go into the one save below: a crash leaves
  // either neither or both stored.
  p.Coins(p.Coins() + _chestCoins);
  p.LevelChest(_currentSeason, true);
  // The panel's own copy of the flag stops a second press from paying again while the panel stays
  // open.
  _chestOpened = true;
  PlayGames::Instance()->SaveGameStatus();
  eng::Report::Append("chestClaims", {{"season", _currentSeason}, {"coins", _chestCoins}});
  // Comes after the save, so the coins are granted even when there is no alert window to announce
  // them.
  if (AlertManager* alerts = AlertManager::Instance)
    alerts->ShowMessage(AlertManager::DefaultHeading,
                        TermFormat("Hurry! You got {0} Coins.", {std::to_string(_chestCoins)}));
}

void MenuIconsCreator::OnDisable() {
  // A hidden panel should not rewrite its caption; OnEnable() connects again.
  _languageChanged.Disconnect();
  for (eng::Object* row : {row1.get(), row2.get()}) {
    if (!row) continue;
    // Icons already on their way out are skipped. Destruction waits for the frame's end, so the
    // child list can be walked while its members are being destroyed.
    for (auto& child : row->children())
      if (child->IsAlive()) eng::World::Current().Destroy(child.get());
  }
  // Set to true because CreateMenu() flips it before drawing, which makes the next opening start
  // at the first page.
  _lastPanel = true;
  _isChangingMenu = false;
}

void MenuIconsCreator::Register() {
  // OnEnable() copies the chest amounts and applies the forced lock, so a change to those fields
  // while the panel is open counts from the next opening.
  eng::Registry::Get()
      .Type<MenuIconsCreator>("MenuIconsCreator")
      .field("openAllLevels", &MenuIconsCreator::openAllLevels)
      .field("forceLockLevelsUntilPreSeason", &MenuIconsCreator::forceLockLevelsUntilPreSeason)
      .field("row1", &MenuIconsCreator::row1)
      .field("row2", &MenuIconsCreator::row2)
      .field("lockedIconTemplate", &MenuIconsCreator::lockedIconTemplate)
      .field("unLockedIconTemplate", &MenuIconsCreator::unLockedIconTemplate)
      .field("lockedIconSprite", &MenuIconsCreator::lockedIconSprite)
      .field("unlockedIconSprite", &MenuIconsCreator::unlockedIconSprite)
      .field("unLockPreSeason", &MenuIconsCreator::unLockPreSeason)
      .field("chestClosed", &MenuIconsCreator::chestClosed)
      .field("chestOpen", &MenuIconsCreator::chestOpen)
      .field("chestEmpty", &MenuIconsCreator::chestEmpty)
      .field("chestImage", &MenuIconsCreator::chestImage)
      .field("chestMsg", &MenuIconsCreator::chestMsg)
      .field("s1ChestCoins", &MenuIconsCreator::s1ChestCoins)
      .field("s2ChestCoins", &MenuIconsCreator::s2ChestCoins)
      .field("s3ChestCoins", &MenuIconsCreator::s3ChestCoins)
      .field("s4ChestCoins", &MenuIconsCreator::s4ChestCoins)
      .field("s5ChestCoins", &MenuIconsCreator::s5ChestCoins)
      .field("s6ChestCoins", &MenuIconsCreator::s6ChestCoins)
      .field("comingSoonNotice", &MenuIconsCreator::comingSoonNotice)
      .field("iconSpacing", &MenuIconsCreator::iconSpacing)
      .op("CreateMenu", &MenuIconsCreator::CreateMenu)
      .op("ClaimChestCoins", &MenuIconsCreator::ClaimChestCoins);
}
