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

void SetActive(const eng::Handle<eng::Object>& object, bool active) {
  if (eng::Object* o = object.get()) o->SetActive(active);
}

}  // namespace

MenuManager::~MenuManager() {
  if (Instance == this) Instance = nullptr;
}

MenuManager::SceneNameParts MenuManager::SplitSceneName(const std::string& sceneName) {
  std::vector<std::string> pieces(1);
  for (char c : sceneName) {
    if (c == 'L')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return {pieces[0], pieces.size() > 1 ? pieces[1] : std::string()};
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

  const std::string& sceneName = eng::World::Current().activeScene().name;
  SceneNameParts parts = SplitSceneName(sceneName);
  if (sceneName.find('L') == std::string::npos)
    eng::Console::Warn("level scene \"" + sceneName +
                       "\" has no \"L\" before its level number; its level name stays empty");
  _seasonName = parts.season;
  _levelName = "L" + parts.number;
  if (eng::Label* title = pausedMenuLevelName.get())
    title->SetText(TermFormat("Level {0}", {parts.number}));
  if (eng::Label* title = gameOverMenuLevelName.get())
    title->SetText(TermFormat("Level {0} Completed!", {parts.number}));
  Services::analytics()->Progression(plat::ProgressionStatus::Start, _seasonName, _levelName);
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

MachineController* MenuManager::CurrentMachine() const {
  CarInputManager* cars = _carInputManager.get();
  if (!cars) cars = CarInputManager::Instance;
  return cars ? cars->currentMachineController.get() : nullptr;
}

SnackbarMessages* MenuManager::Snackbar() const {
  if (SnackbarMessages* guide = _snackbarMessages.get()) return guide;
  return SnackbarMessages::Instance;
}

void MenuManager::SetGuideActive(bool active) {
  if (SnackbarMessages* guide = Snackbar()) guide->object()->SetActive(active);
}

int MenuManager::Score() const { return int(eng::Time().timeSinceLevelLoad); }

void MenuManager::Update() {
  if (isGameOver || !eng::Input::GetKeyDown("Pad Start")) return;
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
  CoinsManager* coins = _coinsManager ? _coinsManager.get() : CoinsManager::Instance;
  if (coins)
    if (eng::Label* counter = coins->coinsText.get())
      counter->SetText(std::to_string(LevelProfile()->Coins()));
  if (MachineController* machine = CurrentMachine()) machine->IsActive(true);
  SetGuideActive(true);
  eng::World::Current().time.timeScale = 1;
  if (showInterstitial) ShowInterstitial();
}

void MenuManager::SendFailIfPlaying() {
  if (isGameOver) return;
  Services::analytics()->Progression(plat::ProgressionStatus::Fail, _seasonName, _levelName,
                                     Score());
}

void MenuManager::ShowHome() {
  SendFailIfPlaying();
  IsPlayPanelActive(false);
  eng::World::Current().time.timeScale = 1;
  OnUserLeftCurrentLevel();
  ShowInterstitial();
  ChangeScene(0);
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
  if (sceneNumber >= 6 && eng::World::Current().activeScene().buildIndex != 0) ShowInterstitial();
  ChangeScene(sceneNumber);
}

void MenuManager::ChangeScene(int buildIndex) {
  SceneChanger* changer = _sceneChanger ? _sceneChanger.get() : SceneChanger::Instance;
  if (changer) {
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
  CarInputManager* cars = _carInputManager ? _carInputManager.get() : CarInputManager::Instance;
  if (cars) cars->HoldVehicles();
  OnUserLeftCurrentLevel();
  LoadInterstitial();
  SetGuideActive(false);
  CoinsManager* coins = _coinsManager ? _coinsManager.get() : CoinsManager::Instance;
  if (eng::Label* text = _endPanelText.get())
    text->SetText(std::to_string(coins ? coins->CoinsEarned() : 0));
  SetActive(endPanel, true);
  NameButtonsToUnbuiltScenesHome();
  // What a headless run (and a level's recorded solution) shows.
  eng::Report::Set("levelCompleted", true);
  eng::Report::Set("coinsEarned", coins ? coins->CoinsEarned() : 0);
  Services::analytics()->Progression(plat::ProgressionStatus::Complete, _seasonName, _levelName,
                                     Score());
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
  CoinsManager* coins = _coinsManager ? _coinsManager.get() : CoinsManager::Instance;
  if (!coins) return;
  int earned = coins->CoinsEarned();
  // The end panel already reported this level's coins; leaving reports only what came after.
  int amount = earned - _coinsReported;
  if (_coinsReportSent && amount <= 0) return;
  _coinsReportSent = true;
  _coinsReported = earned;
  const std::string& sceneName = eng::World::Current().activeScene().name;
  Services::analytics()->Resource(plat::ResourceFlow::Source, ToString(GameCurrencyType::Coin),
                                  float(amount), ToString(ResourceType::GamePlay),
                                  sceneName + "Coins");
}

void MenuManager::LoadInterstitial() {
  if (LevelLinks::loadInterstitial) LevelLinks::loadInterstitial();
}

void MenuManager::ShowInterstitial() {
  if (LevelLinks::showInterstitial) LevelLinks::showInterstitial();
}

void MenuManager::InvertMusic() {
  eng::Object* toggle = eng::World::Current().Find("Music");
  if (toggle && LevelLinks::invertMusic)
    LevelLinks::invertMusic(toggle->GetComponent<eng::UIImage>());
}

void MenuManager::InvertSound() {
  eng::Object* toggle = eng::World::Current().Find("Volume");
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
