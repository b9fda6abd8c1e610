/*
 * Splits the scene name into season and level, keeps both for the later reports, and sends start,
 * fail, completion and coins to analytics. Start must come first, because Fail and Complete use
 * the names it stores.
 */
#include "game/level/LevelProgress.h"

#include <vector>

#include "engine/core/Log.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/Services.h"
#include "platform/analytics/Analytics.h"

LevelProgress::SceneNameParts LevelProgress::SplitSceneName(const std::string& sceneName) {
  // Starts with one empty piece, so an empty name still has a piece 0 to return.
  std::vector<std::string> pieces(1);
  for (char c : sceneName) {
    if (c == 'L')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  // Pieces after the second are dropped: "S2L5L7" gives "S2" and "5".
  return {pieces[0], pieces.size() > 1 ? pieces[1] : std::string()};
}

LevelProgress::SceneNameParts LevelProgress::Start(const std::string& sceneName) {
  SceneNameParts parts = SplitSceneName(sceneName);
  if (sceneName.find('L') == std::string::npos)
    eng::Console::Warn("level scene \"" + sceneName +
                       "\" has no \"L\" before its level number; its level name stays empty");
  _seasonName = parts.season;
  _levelName = "L" + parts.number;
  Services::analytics()->Progression(plat::ProgressionStatus::Start, _seasonName, _levelName);
  return parts;
}

void LevelProgress::Fail(int score) const {
  Services::analytics()->Progression(plat::ProgressionStatus::Fail, _seasonName, _levelName, score);
}

void LevelProgress::Complete(int score) const {
  Services::analytics()->Progression(plat::ProgressionStatus::Complete, _seasonName, _levelName,
                                     score);
}

void LevelProgress::ReportCoins(int earned, const std::string& sceneName) {
  // Only the growth since the last report is sent: after a report at 30 coins, a call with 45
  // sends 15, and another call with 45 sends nothing.
  int amount = earned - _coinsReported;
  if (_coinsReportSent && amount <= 0) return;
  _coinsReportSent = true;
  _coinsReported = earned;
  Services::analytics()->Resource(plat::ResourceFlow::Source, ToString(GameCurrencyType::Coin),
                                  float(amount), ToString(ResourceType::GamePlay),
                                  sceneName + "Coins");
}
