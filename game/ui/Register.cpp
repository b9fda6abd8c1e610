#include "game/ui/Register.h"

#include "game/ui/MainMenu.h"

void RegisterUiShell() { MainMenu::Register(); }
