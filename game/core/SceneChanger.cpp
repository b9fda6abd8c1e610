#include "game/core/SceneChanger.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

void SceneChanger::LoadScene(int index) {
  _indexToLoad = index;
  eng::Animator* fade = animator.get();
  // A fade that cannot play would never call back and would strand the player in this scene:
  // change without it.
  if (!fade || !fade->isActiveAndEnabled() || !fade->HasParameter("Exit")) {
    eng::Console::Warn("scene changer on \"" + (object() ? object()->Path() : std::string()) +
                       "\" has no fade that can play; changing scene without it");
    OnFadeCompleted();
    return;
  }
  fade->SetTrigger(Exit);
}

void SceneChanger::OnFadeCompleted() {
  if (_indexToLoad < 0) return;
  eng::World::Current().LoadScene(_indexToLoad);
}
