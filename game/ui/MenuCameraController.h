#pragma once
// The season carousel of the home scene: one virtual camera per season; the arrows move the view
// to the next or previous season (wrapping round the six), and a zoomed camera frames the chosen
// season while its level panel is open.
//
// Rules:
// - Seasons are 0-based here; the title reads the "Home/Season" term, a blank and season + 1.
// - An arrow switches the old camera off at once and the new one on after waitBetweenShifts
//   seconds of game time; presses within the wait all settle on the last season chosen.
// - The arrows do nothing while a level panel is open.
// - Each switch that completes is reported under "seasonMap" (season, title, camera).
// - The title is written again when the language changes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"

class MenuCameraController : public eng::Component {
 public:
  // The scene's carousel, set at creation and again at start; the last one wins.
  static inline MenuCameraController* Instance = nullptr;

  int currentSeason = 0;
  float waitBetweenShifts = 2.0f;  // game seconds
  eng::Handle<eng::Label> textMeshProUGui;
  std::vector<eng::Handle<eng::VirtualCamera>> cmVCam;
  eng::Handle<eng::VirtualCamera> cmVCamZoomed;

  MenuCameraController() { Instance = this; }
  ~MenuCameraController() override {
    if (Instance == this) Instance = nullptr;
  }
  void Start() override;

  void Right();
  void Left();
  void ShowCurrentLevels();
  void HideCurrentLevels();

  bool IsLevelsShown() const { return _isLevelsShown; }
  int MaxSeasons() const { return _maxSeasons; }

  static void Register();

 private:
  void Shift(int next);
  void ActivateCurrent();
  void SetTitle();
  void SetCamera(int season, bool on);

  int _maxSeasons = 6;
  bool _isLevelsShown = false;
  eng::Connection _languageChanged;  // ends when the carousel goes
};
