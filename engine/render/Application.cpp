/*
 * Keeps the program's quit request, version text and web-page opening behind static calls;
 * quitting only raises a flag that other code must read.
 */
#include "engine/render/Application.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

void Application::Quit() {
  quitRequested_ = true;
  Console::Log("application quit requested");
}

std::string Application::version() {
  // A version set at run time wins over the one built in.
  if (!version_.empty()) return version_;
#ifdef TAVROLO_VERSION
  return TAVROLO_VERSION;
#else
  return "0.0.0-dev";
#endif
}

bool Application::isDevelopmentBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

void Application::OpenURL(const std::string& url) {
  Console::Log("open url " + url);
  if (!headless_ && SDL_OpenURL(url.c_str()) != 0)
    Console::Warn("could not open " + url + ": " + SDL_GetError());
}

}  // namespace eng
