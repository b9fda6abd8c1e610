#include "game/ui/Register.h"

#include "game/ui/MainMenu.h"
#include "game/ui/ServicesOverlay.h"

void RegisterUiShell() {
  MainMenu::Register();
  ServicesOverlay::Register();
}
