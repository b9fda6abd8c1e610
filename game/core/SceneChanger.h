#pragma once
// Changes scenes behind a fade: LoadScene starts the fade-out, and the animation's end-of-fade
// call loads the scene. Each scene that leads to another has one.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SceneChanger : public eng::Component {
 public:
  // The scene's changer; the last one created wins.
  static inline SceneChanger* Instance = nullptr;
  // The animator's id of the fade-out trigger.
  static inline const int Exit = eng::Animator::StringToHash("Exit");

  // Plays the fade; its clip calls OnFadeCompleted at the end of the fade-out.
  eng::Handle<eng::Animator> animator;

  SceneChanger() { Instance = this; }
  ~SceneChanger() override {
    if (Instance == this) Instance = nullptr;
  }

  // Remembers the build index and starts the fade-out; a second call before the fade ends
  // replaces the index.
  void LoadScene(int index);
  // Loads the remembered scene at the end of this frame, replacing the current one.
  void OnFadeCompleted();
  // A change has been asked for and this scene is on its way out.
  bool IsChanging() const { return _indexToLoad >= 0; }

 private:
  int _indexToLoad = -1;  // none asked for yet
};
