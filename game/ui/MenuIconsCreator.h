#pragma once
// The level panel of the season chosen on the map: twenty level icons shown ten at a time, which
// of them open, the tap that loads a level, and the season chest.
//
// Rules:
// - A level is open when its number is at most the season's LevelsUnlocked count; while the
//   previous season is incomplete at most 20 − forceLockLevelsUntilPreSeason are open; season 1
//   counts its previous season as complete; seasons 5 and 6 are all locked.
// - A level whose scene is not built yet (the build list plays it as the placeholder) is locked
//   whatever the profile says, so a player never lands in an unmade level.
// - Each CreateMenu() shows the other page; the first after opening shows levels 1–10. Icons are
//   made once and reused; a rebuild that stopped half-way reuses what exists, so icons are never
//   doubled.
// - The chest shows on the second page; it pays its coins once, when all 20 levels are done:
//   the coins and the claimed flag go into one save.
// - Each page built is reported under "levelPanel" (season, page, icon states, chest caption).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/AssetRef.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIImage.h"
#include "game/core/TemplateRef.h"

class CloudVariables;
class IconTextChanger;

class MenuIconsCreator : public eng::Component {
 public:
  static constexpr int LevelsPerSeason = 20;
  static constexpr int IconsPerPage = 10;

  bool openAllLevels = true;  // development builds only
  int forceLockLevelsUntilPreSeason = 0;
  eng::Handle<eng::Object> row1;
  eng::Handle<eng::Object> row2;
  TemplateRef lockedIconTemplate;
  TemplateRef unLockedIconTemplate;
  eng::AssetRef lockedIconSprite;
  eng::AssetRef unlockedIconSprite;
  eng::Handle<eng::Object> unLockPreSeason;
  std::vector<eng::AssetRef> chestClosed;
  std::vector<eng::AssetRef> chestOpen;
  std::vector<eng::AssetRef> chestEmpty;
  eng::Handle<eng::UIImage> chestImage;
  eng::Handle<eng::Label> chestMsg;
  int s1ChestCoins = 0, s2ChestCoins = 0, s3ChestCoins = 0, s4ChestCoins = 0, s5ChestCoins = 0,
      s6ChestCoins = 0;
  // Shown while a page holds levels the player has reached but that are not made yet.
  eng::Handle<eng::Object> comingSoonNotice;
  // Canvas units between the centres of neighbouring icons of a row.
  float iconSpacing = 130;

  void OnEnable() override;
  void OnDisable() override;

  void CreateMenu();
  void ClaimChestCoins();
  void SetUnlockLevels(int preSeason, int currentSeason);

  int UnlockedLevels() const { return _unlockedLevels; }
  bool ChestOpened() const { return _chestOpened; }
  int ChestCoins() const { return _chestCoins; }
  int CurrentSeason() const { return _currentSeason; }
  bool IsSecondPage() const { return _lastPanel; }

  // Whether the level scene with this build index is made (not played as the placeholder). With
  // no build list at all (a scene built from text) every level counts as made.
  static bool IsLevelBuilt(int buildIndex);

  static void Register();

 private:
  void CoinsChestSettings(bool isLastPanel);
  IconTextChanger* IconAt(int i, bool unlocked);
  CloudVariables& Profile();

  int _currentSeason = 1;
  eng::Handle<CloudVariables> _cloudVariables;
  bool _lastPanel = true;
  int _unlockedLevels = 0;
  int _levelsDone = 0;  // the profile's count − 1: levels completed in this season
  bool _allLevelsUnlockedPreSeason = false;
  bool _isChangingMenu = false;
  int _chestCoins = 0;
  bool _chestOpened = false;
  std::string _chestCaption;
  const char* _chestTerm = nullptr;  // the caption's term, written again on a change of language
  eng::Connection _languageChanged;  // while enabled
};
