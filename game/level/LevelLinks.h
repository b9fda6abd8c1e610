#pragma once
// How level play reaches managers whose modules come later: the back-button stack, the
// interstitial advert, the audio switches and the objects loop of the level objects. Each
// module sets its entry when it is registered; an empty entry skips the step, as a missing
// manager does.
#include <functional>
#include <optional>

namespace eng {
class Object;
class UIImage;
}

struct LevelLinks {
  // BackManager: push an action for the back key (dropped once its owner is gone); empty the
  // stack.
  static inline std::function<void(eng::Object* owner, std::function<void()>)> pushBackAction;
  static inline std::function<void()> clearBackStack;

  // The interstitial singleton; both stay empty while it does not exist.
  static inline std::function<void()> loadInterstitial;
  static inline std::function<void()> showInterstitial;

  // AudioManager: flip the music or sound switch (with the toggle's image) and set the music
  // volume factor.
  static inline std::function<void(eng::UIImage*)> invertMusic;
  static inline std::function<void(eng::UIImage*)> invertSound;
  static inline std::function<void(float)> changeMusicVolume;

  // The length of ObjectsLoop.Instance's list; none while the level has no objects loop.
  static inline std::function<std::optional<int>()> objectsLoopLength;

  // Back to nothing linked, for tests.
  static void Clear() {
    pushBackAction = nullptr;
    clearBackStack = nullptr;
    loadInterstitial = nullptr;
    showInterstitial = nullptr;
    invertMusic = nullptr;
    invertSound = nullptr;
    changeMusicVolume = nullptr;
    objectsLoopLength = nullptr;
  }
};
