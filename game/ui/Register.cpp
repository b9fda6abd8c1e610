/*
 * Enters the menu and shell components into the data registry in one call. Most types register
 * themselves through their own Register; the two animation types have their fields listed here.
 * Two calls do more than add types: ServicesOverlay and InstallTextTranslator hook into the
 * engine.
 */
#include "game/ui/Register.h"

#include "engine/data/Registry.h"
#include "game/ui/AlertAnimation.h"
#include "game/ui/AlertManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BackManager.h"
#include "game/ui/GameSettings.h"
#include "game/ui/IconTextChanger.h"
#include "game/ui/Language.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuCameraController.h"
#include "game/ui/MenuIconsCreator.h"
#include "game/ui/NewUpdateAlert.h"
#include "game/ui/ServicesOverlay.h"
#include "game/ui/SkipButtonPrice.h"
#include "game/ui/Terms.h"

namespace {

// The quoted names are the registry's keys and are independent of the C++ names, so renaming a
// member leaves them valid, while changing a string breaks data that uses it.
void RegisterAnimations() {
  eng::Registry& r = eng::Registry::Get();
  r.Type<AlertAnimation>("AlertAnimation")
      .field("duration", &AlertAnimation::duration)
      .field("autoPlayOnEnable", &AlertAnimation::autoPlayOnEnable)
      .field("visiblePosition", &AlertAnimation::visiblePosition)
      .field("onOpenCompleted", &AlertAnimation::onOpenCompleted)
      .field("onCloseCompleted", &AlertAnimation::onCloseCompleted)
      .op("Play", &AlertAnimation::Play)
      .op("Close", &AlertAnimation::Close);
  r.Type<ScaleAnimation>("ScaleAnimation")
      .field("duration", &ScaleAnimation::duration)
      .field("scaleUp", &ScaleAnimation::scaleUp);
}

}  // namespace

void RegisterUiShell() {
  MainMenu::Register();
  BackManager::Register();
  AudioManager::Register();
  GameSettings::Register();
  // This adds a world setup hook, so it has to run before the world that should show the overlay
  // is set up.
  ServicesOverlay::Register();
  AlertManager::Register();
  LowCoinsAlert::Register();
  NewUpdateAlert::Register();
  SkipButtonPrice::Register();
  TermLabel::Register();
  LanguageFlag::Register();
  SetLanguage::Register();
  SetLanguageDropdown::Register();
  InstallTextTranslator();
  MenuCameraController::Register();
  IconTextChanger::Register();
  MenuIconsCreator::Register();
  RegisterAnimations();
}
