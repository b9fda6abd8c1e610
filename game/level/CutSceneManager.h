#pragma once
// Lets the level's scripted sequences freeze play while they run and release it afterwards.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class MenuManager;

class CutSceneManager : public eng::Component {
 public:
  void Start() override;
  void CutSceneStart();
  void CutSceneEnd();

 private:
  MenuManager* Menu();
  eng::Handle<MenuManager> _menuManager;
};
