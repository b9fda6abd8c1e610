#pragma once
// The level's three panels (play, paused, end): pausing and resuming, the ways out of the level
// (home, restart, another scene), the level's progression and coin reports to analytics, and
// the interstitial adverts between levels.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/level/LevelProgress.h"

class CarInputManager;
class CoinsManager;
class MachineController;
class SceneChanger;
class SnackbarMessages;

class MenuManager : public eng::Component {
 public:
  // Set when the component wakes.
  static inline MenuManager* Instance = nullptr;

  eng::Handle<eng::Object> pausedPanel;
  eng::Handle<eng::Object> playPanel;
  eng::Handle<eng::Object> endPanel;
  // Petrol controls of the play panel; the petrol module uses them.
  eng::Handle<eng::Object> petrolEmptyBtn;
  eng::Handle<eng::Slider> PetrolSlider;
  eng::Handle<eng::Label> pausedMenuLevelName;
  eng::Handle<eng::Label> gameOverMenuLevelName;

  // The end panel has been shown.
  bool isGameOver = false;

  ~MenuManager() override;
  void Awake() override;
  void Start() override;
  // The pad's Start button pauses play and resumes it.
  void Update() override;

  // Guide messages are shown only while this is true; hiding the play panel hides the guide,
  // and bringing it back shows him again if he was on screen.
  bool IsPlayPanelActive() const { return _isPlayPanelActive; }
  void IsPlayPanelActive(bool value);

  void PauseGame();
  void PlayGame(bool showInterstitial);
  void ShowHome();
  void RestartScene();
  void LoadScene(int sceneNumber);
  void HidePlayPanel();
  void ShowEndPanel();
  void InvertMusic();
  void InvertSound();
  void PauseCurrentVehicle();
  void ResumeCurrentVehicle();
  void CutSceneStart();
  void CutSceneEnd();
  void LoadInterstitial();
  void ShowInterstitial();
  void OnUserLeftCurrentLevel();

  using SceneNameParts = LevelProgress::SceneNameParts;
  static SceneNameParts SplitSceneName(const std::string& sceneName) {
    return LevelProgress::SplitSceneName(sceneName);
  }

 private:
  // The level's collaborators, taken at start; one not there then (or gone since) is looked up
  // again when needed.
  CarInputManager* Cars() const;
  CoinsManager* Coins() const;
  SceneChanger* Changer() const;
  SnackbarMessages* Snackbar() const;
  MachineController* CurrentMachine() const;
  void SetGuideActive(bool active);
  void ChangeScene(int buildIndex);
  int Score() const;
  void SendFailIfPlaying();
  // Scenes outside the build list count as built: loading them fails on its own terms.
  static bool SceneBuilt(int buildIndex);
  void NameButtonsToUnbuiltScenesHome();

  bool _wasPimMsgShown = true;
  bool _isPlayPanelActive = false;
  eng::Handle<CoinsManager> _coinsManager;
  eng::Handle<CarInputManager> _carInputManager;
  eng::Handle<SceneChanger> _sceneChanger;
  eng::Handle<SnackbarMessages> _snackbarMessages;
  eng::Handle<eng::Label> _endPanelText;
  LevelProgress _progress;
};
