/*
 * Passes the start and end of a scripted sequence on to the menu manager, looking it up again
 * whenever the held handle is empty.
 */
#include "game/level/CutSceneManager.h"

#include "game/level/MenuManager.h"

void CutSceneManager::Start() { _menuManager = MenuManager::Instance; }

MenuManager* CutSceneManager::Menu() {
  if (!_menuManager) _menuManager = MenuManager::Instance;
  return _menuManager.get();
}

void CutSceneManager::CutSceneStart() {
  if (MenuManager* menu = Menu()) menu->CutSceneStart();
}

void CutSceneManager::CutSceneEnd() {
  if (MenuManager* menu = Menu()) menu->CutSceneEnd();
}
