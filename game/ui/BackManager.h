#pragma once
// The back key (Escape, the phone's back key, the pad's Back): one global last-in-first-out
// stack of actions, pushed by whatever the player opened last. A press pops and runs the top
// action; with nothing stacked the scene's default runs: the mini-games go home through the
// fade, the home screen asks the rating prompt (quits until it exists), a level pauses unless
// it is over.
//
// Rules:
// - One press acts once: overlays and back-key buttons take the press first (Input::TakeBack);
//   the stack sees only a press nobody took, after every component's Update.
// - An action pushed with an owner is dropped when the owner is gone, and the next one runs.
//   One pushed "while open" is also dropped once its panel was switched off some other way
//   (its own close button), so a press never goes to a window that is already shut.
// - The stack is emptied at every scene change, and presses are ignored while a scene change
//   is on its way, so nothing is paused into the next scene.
// - Every press reports what it did under the report key "back".
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/data/EventList.h"
#include "game/core/GenericSingletonClass.h"

class BackManager : public GenericSingletonClass<BackManager> {
 public:
  // When a registrar pushes its action.
  enum class States { Enable = 0, Start = 1, ByUi = 2 };

  // Build indices of the scenes with their own default.
  static constexpr int HomeScene = 0;
  static constexpr int MiniGamesScene = 81;

  // Push an action; with an owner, it is dropped once the owner is destroyed. Returns the
  // entry's id (0 when nothing was pushed), for Remove.
  static uint64_t RegisterMe(std::function<void()> action, eng::Handle<eng::Object> owner = {});
  // Push the close action of an open panel: dropped once the panel is destroyed or shut.
  static uint64_t RegisterWhileOpen(std::function<void()> action, eng::Handle<eng::Object> panel);
  // Take out one entry by id, wherever it sits (a panel that closed itself); false if gone.
  static bool Remove(uint64_t id);
  // Pop and discard the top action; nothing when the stack is empty.
  static void UnRegisterMe();
  // Pop the top live action and run it; false when there was none.
  static bool ActionOnBackPress();
  static void UnRegisterAll();
  static size_t Count();

  // Scene defaults that live in later modules; each returns what it did, for the report.
  // The home screen's rating prompt; empty: the game quits.
  static inline std::function<std::string()> homeBack;
  // The level's pause; set by the level module.
  static inline std::function<std::string()> levelBack;

  // One back press nobody else took: the top action, or the scene's default.
  void OnBackKey();

  // Sets every new world up to read the back key and to empty the stack at each scene change.
  static void Register();
};

// Pushes a panel's back action. Pushed on enable, the action lasts while the panel is open (see
// RegisterWhileOpen); the panel's close button still pops it (UnRegisterMe), so pairs match.
class BackManagerRegistrar : public eng::Component {
 public:
  BackManager::States registerOn = BackManager::States::Enable;
  eng::EventList backPressAction;  // typically the panel's close operation

  void OnEnable() override;
  void Start() override;
  // Pushes the action when registerOn is ByUi (a button calls it).
  void RegisterMe();
  // Pops the top action, whoever pushed it: the panel's close button calls it.
  void UnRegisterMe();

 private:
  void Push();
};
