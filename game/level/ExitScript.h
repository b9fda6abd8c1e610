#pragma once
// Decides that the level is finished: a body tagged "End" (or the level's own end tag) touched
// the exit, or the player paid to skip the level. It then unlocks the next level of the
// season, saves, and brings up the end panel.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/EventList.h"

class CloudVariables;
class MachineController;

class ExitScript : public eng::Component {
 public:
  static constexpr const char* EndTag = "End";

  // Each newly constructed exit script replaces it.
  static inline ExitScript* Instance = nullptr;

  // Game seconds between reaching the exit and the end panel.
  float waitForPanel = 4.0f;
  // The vehicle whose sounds stop when the level ends; may be empty.
  eng::Handle<MachineController> endingCar;
  // A second tag, besides "End", that also counts as the exit; may be empty.
  std::string endTag;
  eng::EventList onExit;
  // The level has ended: later exits and skips are ignored.
  bool isLevelExit = false;

  ExitScript();
  ~ExitScript() override;
  void Start() override;
  void OnContactBegin(const eng::Contact& contact) override;

  void ExitLevel();
  void SkipLevel(int decrementCoins);
  void InitializedEffect();
  void UnlockNextScene();
  // Opens the end panel after waitForPanel seconds of game time.
  void ShowEndPanel();

  // Season (1–6) and level number (1–20) of a level's build index; none outside 1–120.
  struct LevelPlace {
    int season;
    int level;
  };
  static std::optional<LevelPlace> PlaceOf(int buildIndex);

 private:
  CloudVariables& Profile();

  eng::Handle<CloudVariables> _cloudVariables;
};
