#pragma once
// What the analytics hear of one level: its start, a fail when the player leaves or restarts
// before the end, its completion, and the coins earned in it. Each coin is reported once, however
// many ways out the player takes after the end panel. Scores are whole seconds since the level
// loaded.
#include <string>

class LevelProgress {
 public:
  // The season and level parts of a level scene's name ("S2L5" gives "S2" and "5"): the name
  // split at every "L", pieces 0 and 1. A missing piece is empty.
  struct SceneNameParts {
    std::string season;
    std::string number;
  };
  static SceneNameParts SplitSceneName(const std::string& sceneName);

  // Takes the season and level from the scene's name and reports the start. Gives the parts.
  SceneNameParts Start(const std::string& sceneName);
  void Fail(int score) const;
  void Complete(int score) const;
  // `earned`: the level's coins so far. Reports what no earlier report covered (the first
  // report always goes, even of 0 coins).
  void ReportCoins(int earned, const std::string& sceneName);

 private:
  std::string _seasonName;
  std::string _levelName;
  int _coinsReported = 0;
  bool _coinsReportSent = false;
};
