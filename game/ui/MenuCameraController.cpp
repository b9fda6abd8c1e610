/*
 * Moves the season map between seasons and keeps cameras, title and
 * GlobalGameManager::ActiveSeason in step with currentSeason. Right() and Left() work out the next
 * index, Shift() stores it and turns the old camera off, and a delayed ActivateCurrent() turns the
 * new one on, writes the title and reports. ShowCurrentLevels() sets the flag that blocks the
 * arrows until HideCurrentLevels() clears it.
 */
#include "game/ui/MenuCameraController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "game/core/GlobalGameManager.h"
#include "game/ui/Terms.h"
#include "platform/localization/Localization.h"

void MenuCameraController::Start() {
  Instance = this;
  currentSeason = GlobalGameManager::ActiveSeason;
  // A stored season outside 0 to 5 falls back to the first one.
  if (currentSeason < 0 || currentSeason >= _maxSeasons) currentSeason = 0;
  ActivateCurrent();
  _languageChanged = plat::Localization::Instance().LanguageChanged.Connect(
      [this](const std::string&) { SetTitle(); });
}

void MenuCameraController::SetCamera(int season, bool on) {
  // A camera list shorter than the number of seasons is allowed: a season beyond its end has no
  // camera to switch.
  if (season < 0 || season >= static_cast<int>(cmVCam.size())) return;
  if (eng::VirtualCamera* cam = cmVCam[static_cast<std::size_t>(season)].get())
    cam->object()->SetActive(on);
}

void MenuCameraController::SetTitle() {
  if (eng::Label* title = textMeshProUGui.get())
    title->SetText(Term("Home/Season") + " " + std::to_string(currentSeason + 1));
}

void MenuCameraController::ActivateCurrent() {
  SetCamera(currentSeason, true);
  SetTitle();
  eng::Label* title = textMeshProUGui.get();
  eng::Report::Append("seasonMap", {{"season", currentSeason + 1},
                                    {"title", title ? title->text : std::string()},
                                    {"cameraOn", currentSeason < static_cast<int>(cmVCam.size())},
                                    {"gameSeconds", eng::Time().time}});
}

void MenuCameraController::Shift(int next) {
  if (_isLevelsShown) return;
  SetCamera(currentSeason, false);
  currentSeason = next;
  // Stored before the wait, so code that reads it meanwhile already sees the new choice.
  GlobalGameManager::ActiveSeason = currentSeason;
  // Every press has its own wait; each turns on whatever season is current when it ends.
  eng::Handle<MenuCameraController> self(this);
  Invoke(
      [self] {
        // The handle yields null if the carousel has gone by now. Two quick presses from season 0
        // leave currentSeason at 2, so both callbacks turn on camera 2 and both report season 3.
        if (MenuCameraController* me = self.get()) me->ActivateCurrent();
      },
      waitBetweenShifts);
}

void MenuCameraController::Right() {
  if (_isLevelsShown) return;
  // From index 5 the next is 0; Left() mirrors this, going from 0 to 5.
  Shift(currentSeason == _maxSeasons - 1 ? 0 : currentSeason + 1);
}

void MenuCameraController::Left() {
  if (_isLevelsShown) return;
  Shift(currentSeason == 0 ? _maxSeasons - 1 : currentSeason - 1);
}

void MenuCameraController::ShowCurrentLevels() {
  // Set before the camera test, so the arrows lock even in a scene without a zoomed camera.
  _isLevelsShown = true;
  eng::VirtualCamera* zoomed = cmVCamZoomed.get();
  if (!zoomed) return;
  if (currentSeason >= 0 && currentSeason < static_cast<int>(cmVCam.size()))
    if (eng::VirtualCamera* cam = cmVCam[static_cast<std::size_t>(currentSeason)].get())
      zoomed->follow = cam->object();
  // Activated after its target is set, so it comes up already following the current season.
  zoomed->object()->SetActive(true);
}

void MenuCameraController::HideCurrentLevels() {
  _isLevelsShown = false;
  if (eng::VirtualCamera* zoomed = cmVCamZoomed.get()) zoomed->object()->SetActive(false);
}

void MenuCameraController::Register() {
  eng::Registry::Get()
      .Type<MenuCameraController>("MenuCameraController")
      .field("currentSeason", &MenuCameraController::currentSeason)
      .field("waitBetweenShifts", &MenuCameraController::waitBetweenShifts)
      .field("textMeshProUGui", &MenuCameraController::textMeshProUGui)
      .field("cmVCam", &MenuCameraController::cmVCam)
      .field("cmVCamZoomed", &MenuCameraController::cmVCamZoomed)
      .op("Right", &MenuCameraController::Right)
      .op("Left", &MenuCameraController::Left)
      .op("ShowCurrentLevels", &MenuCameraController::ShowCurrentLevels)
      .op("HideCurrentLevels", &MenuCameraController::HideCurrentLevels);
}
