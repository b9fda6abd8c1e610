#include "game/level/SnackbarMessages.h"

#include "game/level/MenuManager.h"

void SnackbarMessages::Show() {
  MenuManager* menu = MenuManager::Instance;
  if (menu && !menu->IsPlayPanelActive()) return;
  isVisible = true;
}
