#pragma once
// The running program as the game sees it: frame-rate cap, quitting, build facts.
#include <functional>
#include <string>

namespace eng {

class Application {
 public:
  // Frames per second the window aims at; 0 or less runs uncapped. Headless runs ignore it.
  static int targetFrameRate() { return targetFrameRate_; }
  static void targetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Asks the window to close after this frame.
  static void Quit();
  static bool quitRequested() { return quitRequested_; }
  static void ClearQuit() { quitRequested_ = false; }

  // True unless the window runs (tests and headless runs have no window).
  static bool isHeadless() { return headless_; }
  static void isHeadless(bool headless) { headless_ = headless; }

  static std::string version();
  static void version(std::string v) { version_ = std::move(v); }
  static std::string identifier() { return "org.tavrolo.Tavrolo"; }
  // Development builds unlock testing aids; release builds (NDEBUG) do not.
  static bool isDevelopmentBuild();

  // The window covers the screen. The window applies a change through its hook; without a
  // window only the wish is kept.
  static bool fullscreen() { return fullscreen_; }
  static void fullscreen(bool on) {
    fullscreen_ = on;
    if (applyFullscreen) applyFullscreen(on);
  }
  static inline std::function<void(bool)> applyFullscreen;

  // Opens a web or store page in the system's browser (only logged when headless).
  static void OpenURL(const std::string& url);

 private:
  static inline int targetFrameRate_ = 60;
  static inline bool quitRequested_ = false;
  static inline bool headless_ = true;
  static inline bool fullscreen_ = false;
  static inline std::string version_;
};

}  // namespace eng
