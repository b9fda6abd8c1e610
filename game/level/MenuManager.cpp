#include "game/level/MenuManager.h"

#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/SceneChanger.h"
#include "game/core/Services.h"
#include "game/level/CoinsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/LevelProfile.h"
#include "game/level/SnackbarMessages.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/MachineController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Terms.h"
#include "platform/analytics/Analytics.h"

namespace {

constexpr int kHomeScene = 0;
// Going to a scene from this build index on shows an interstitial on the way.
constexpr int kFirstSceneWithInterstitial = 6;
constexpr const char* kPauseKey = "Pad Start";
// The panels' music and sound switches.
constexpr const char* kMusicToggle = "Music";
constexpr const char* kSoundToggle = "Volume";

// The collaborator taken at start, or the live one of its kind if that one is gone.
template <typename T>
T* HeldOrInstance(const eng::Handle<T>& held) {
  if (T* t = held.get()) return t;
  return T::Instance;
}

void SetActive(const eng::Handle<eng::Object>& object, bool active) {
  if (eng::Object* o = object.get()) o->SetActive(active);
}

}  // namespace

MenuManager::~MenuManager() {
  if (Instance == this) Instance = nullptr;
}

void MenuManager::Awake() {
  Instance = this;
  _carInputManager = CarInputManager::Instance;
}

void MenuManager::Start() {
  _coinsManager = CoinsManager::Instance;
  _sceneChanger = SceneChanger::Instance;
  _snackbarMessages = SnackbarMessages::Instance;
  if (eng::Object* panel = endPanel.get())
    for (auto& child : panel->children())
      if (auto* label = child->GetComponentInChildren<eng::Label>(true)) {
        _endPanelText = label;
        break;
      }

  // The titles are set before the start is reported, as they always were.
  SceneNameParts parts = SplitSceneName(eng::World::Current().activeScene().name);
  if (eng::Label* title = pausedMenuLevelName.get())
    title->SetText(TermFormat("Level {0}", {parts.number}));
  if (eng::Label* title = gameOverMenuLevelName.get())
    title->SetText(TermFormat("Level {0} Completed!", {parts.number}));
  _progress.Start(eng::World::Current().activeScene().name);
}

void MenuManager::IsPlayPanelActive(bool value) {
  // Only a change counts: hiding a panel that is already down (a pause or a cut scene before
  // play began) must not forget that the guide's first message is still to come.
  if (value == _isPlayPanelActive) return;
  _isPlayPanelActive = value;
  SnackbarMessages* guide = Snackbar();
  if (!value) {
    _wasPimMsgShown = guide && guide->isVisible;
    if (guide && guide->isVisible) guide->Hide();
    return;
  }
  if (_wasPimMsgShown) {
    if (guide) guide->Show();
    _wasPimMsgShown = false;
  }
}

CarInputManager* MenuManager::Cars() const { return HeldOrInstance(_carInputManager); }
CoinsManager* MenuManager::Coins() const { return HeldOrInstance(_coinsManager); }
SceneChanger* MenuManager::Changer() const { return HeldOrInstance(_sceneChanger); }
SnackbarMessages* MenuManager::Snackbar() const { return HeldOrInstance(_snackbarMessages); }

MachineController* MenuManager::CurrentMachine() const {
  CarInputManager* cars = Cars();
  return cars ? cars->currentMachineController.get() : nullptr;
}

void MenuManager::SetGuideActive(bool active) {
  if (SnackbarMessages* guide = Snackbar()) guide->object()->SetActive(active);
}

int MenuManager::Score() const { return int(eng::Time().timeSinceLevelLoad); }

void MenuManager::Update() {
  if (isGameOver || !eng::Input::GetKeyDown(kPauseKey)) return;
  eng::Object* paused = pausedPanel.get();
  if (paused && paused->activeSelf())
    PlayGame(false);
  else
    PauseGame();
}

void MenuManager::PauseGame() {
  IsPlayPanelActive(false);
  if (LevelLinks::pushBackAction) {
    eng::Handle<MenuManager> self(this);
    LevelLinks::pushBackAction(object(), [self] {
      if (MenuManager* menu = self.get()) menu->PlayGame(false);
    });
  }
  LoadInterstitial();
  SetActive(playPanel, false);
  SetActive(pausedPanel, true);
  if (MachineController* machine = CurrentMachine()) machine->IsActive(false);
  SetGuideActive(false);
  eng::World::Current().time.timeScale = 0;
  SaveLevelProgress();
}

void MenuManager::PlayGame(bool showInterstitial) {
  IsPlayPanelActive(true);
  if (LevelLinks::clearBackStack) LevelLinks::clearBackStack();
  SetActive(playPanel, true);
  SetActive(pausedPanel, false);
  if (CoinsManager* coins = Coins())
    if (eng::Label* counter = coins->coinsText.get())
      counter->SetText(std::to_string(LevelProfile()->Coins()));
  if (MachineController* machine = CurrentMachine()) machine->IsActive(true);
  SetGuideActive(true);
  eng::World::Current().time.timeScale = 1;
  if (showInterstitial) ShowInterstitial();
}

void MenuManager::SendFailIfPlaying() {
  if (!isGameOver) _progress.Fail(Score());
}

void MenuManager::ShowHome() {
  SendFailIfPlaying();
  IsPlayPanelActive(false);
  eng::World::Current().time.timeScale = 1;
  OnUserLeftCurrentLevel();
  ShowInterstitial();
  ChangeScene(kHomeScene);
  GlobalGameManager::ShouldOpenLevels = true;
}

void MenuManager::RestartScene() {
  SendFailIfPlaying();
  eng::World::Current().time.timeScale = 1;
  OnUserLeftCurrentLevel();
  ShowInterstitial();
  ChangeScene(eng::World::Current().activeScene().buildIndex);
}

void MenuManager::LoadScene(int sceneNumber) {
  // The next level of the last level made so far is not built yet: the player goes home
  // instead of into a scene with nothing to play.
  if (!SceneBuilt(sceneNumber)) {
    eng::Console::Log("scene " + std::to_string(sceneNumber) + " is not built yet; going home");
    eng::Report::Set("unbuiltSceneAvoided", sceneNumber);
    ShowHome();
    return;
  }
  OnUserLeftCurrentLevel();
  if (sceneNumber >= kFirstSceneWithInterstitial &&
      eng::World::Current().activeScene().buildIndex != kHomeScene)
    ShowInterstitial();
  ChangeScene(sceneNumber);
}

void MenuManager::ChangeScene(int buildIndex) {
  if (SceneChanger* changer = Changer()) {
    changer->LoadScene(buildIndex);
    return;
  }
  // Without a fade the player still gets where they asked to go.
  eng::Console::Warn("the level has no scene changer; changing scene without the fade");
  eng::World::Current().LoadScene(buildIndex);
}

void MenuManager::HidePlayPanel() {
  IsPlayPanelActive(false);
  SetActive(playPanel, false);
}

void MenuManager::ShowEndPanel() {
  isGameOver = true;
  // Already held when the exit script ended the level; also when the panel comes another way.
  if (CarInputManager* cars = Cars()) cars->HoldVehicles();
  OnUserLeftCurrentLevel();
  LoadInterstitial();
  SetGuideActive(false);
  CoinsManager* coins = Coins();
  if (eng::Label* text = _endPanelText.get())
    text->SetText(std::to_string(coins ? coins->CoinsEarned() : 0));
  SetActive(endPanel, true);
  NameButtonsToUnbuiltScenesHome();
  // What a headless run (and a level's recorded solution) shows.
  eng::Report::Set("levelCompleted", true);
  eng::Report::Set("coinsEarned", coins ? coins->CoinsEarned() : 0);
  _progress.Complete(Score());
}

bool MenuManager::SceneBuilt(int buildIndex) {
  const auto& scenes = eng::World::Current().buildList();
  return buildIndex < 0 || buildIndex >= int(scenes.size()) || scenes[buildIndex].built;
}

void MenuManager::NameButtonsToUnbuiltScenesHome() {
  // After the last level made so far the next-level button leads home (LoadScene), so it says so.
  eng::Object* panel = endPanel.get();
  if (!panel) return;
  std::vector<eng::Button*> buttons;
  panel->GetComponentsInChildren<eng::Button>(buttons, true);
  for (eng::Button* button : buttons)
    for (const auto& entry : button->onClick.entries) {
      const int* index = std::get_if<int>(&entry.argument);
      if (!entry.op || entry.op->name != "LoadScene" || !index || SceneBuilt(*index)) continue;
      if (auto* label = button->object()->GetComponentInChildren<eng::Label>(true))
        label->SetText(N_("Home"));
    }
}

void MenuManager::OnUserLeftCurrentLevel() {
  // The end panel already reported this level's coins; leaving reports only what came after.
  if (CoinsManager* coins = Coins())
    _progress.ReportCoins(coins->CoinsEarned(), eng::World::Current().activeScene().name);
}

void MenuManager::LoadInterstitial() {
  if (LevelLinks::loadInterstitial) LevelLinks::loadInterstitial();
}

void MenuManager::ShowInterstitial() {
  if (LevelLinks::showInterstitial) LevelLinks::showInterstitial();
}

void MenuManager::InvertMusic() {
  eng::Object* toggle = eng::World::Current().Find(kMusicToggle);
  if (toggle && LevelLinks::invertMusic)
    LevelLinks::invertMusic(toggle->GetComponent<eng::UIImage>());
}

void MenuManager::InvertSound() {
  eng::Object* toggle = eng::World::Current().Find(kSoundToggle);
  if (toggle && LevelLinks::invertSound)
    LevelLinks::invertSound(toggle->GetComponent<eng::UIImage>());
  MachineController* machine = CurrentMachine();
  if (!machine) return;
  if (AudioManager::IsSoundOpen())
    machine->StartSounds();
  else
    machine->StopSounds();
}

void MenuManager::PauseCurrentVehicle() {
  if (MachineController* machine = CurrentMachine()) machine->IsActive(false);
}

void MenuManager::ResumeCurrentVehicle() {
  if (MachineController* machine = CurrentMachine()) machine->IsActive(true);
}

void MenuManager::CutSceneStart() {
  IsPlayPanelActive(false);
  SetActive(playPanel, false);
  PauseCurrentVehicle();
}

void MenuManager::CutSceneEnd() {
  IsPlayPanelActive(true);
  SetActive(playPanel, true);
  ResumeCurrentVehicle();
}
