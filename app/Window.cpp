#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlPainter.h"
#include "engine/render/WindowEvents.h"
#include "engine/ui/UiScreen.h"

namespace tavrolo {
namespace {

constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;

void ToggleFullscreen(SDL_Window* window) {
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Layout and input both work in drawable pixels.
void PublishScreenSize(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  eng::Screen::Size({float(w), float(h)});
  eng::UiScreen::Size({float(w), float(h)});
}

// Sleeps until the frame's deadline; the last millisecond is waited out awake, since
// SDL_Delay may oversleep by about that much.
void WaitUntil(Uint64 deadline) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  while (true) {
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    double ms = double(deadline - now) * 1000.0 / double(freq);
    if (ms > 2) SDL_Delay(Uint32(ms - 1));
  }
}

struct Windowing {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Windowing() {
    eng::Gamepad::CloseAll();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

}  // namespace

int RunWindow(const Options& o) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "tavrolo: could not start SDL: %s\n", SDL_GetError());
    return 1;
  }
  Windowing sdl;
  eng::Application::isHeadless(false);
  eng::Application::version(TAVROLO_VERSION);
  eng::Application::ClearQuit();
  eng::ResetSdlTouches();
  eng::extraEventHandlers.push_back([](const SDL_Event& e) { eng::Gamepad::HandleEvent(e); });

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl.window = SDL_CreateWindow("Tavrolo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kDefaultWidth, kDefaultHeight, flags);
  if (!sdl.window) {
    std::fprintf(stderr, "tavrolo: could not open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetWindowMinimumSize(sdl.window, 480, 270);
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED);
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) {
    std::fprintf(stderr, "tavrolo: could not draw in the window: %s\n", SDL_GetError());
    return 1;
  }
  PublishScreenSize(sdl.renderer);

  int code = 0;
  {
    eng::SdlPainter painter(sdl.renderer);
    eng::Host host(eng::SceneLoader::Get().contentRoot());
    eng::World& world = host.world();
    world.time.maximumDeltaTime = 0.1f;  // real frames: a long hitch must not become a huge step
    if (o.seed) eng::Random::Seed(*o.seed);

    eng::InputScript script;
    std::vector<std::string> inputProblems;
    if (!o.input.empty()) {
      std::string error;
      if (!script.LoadFile(o.input, 1.f / 60.f, error)) {
        std::fprintf(stderr, "tavrolo: %s\n", error.c_str());
        return 2;
      }
    }

    std::string scene = o.scene.empty() ? "0" : o.scene;
    bool isIndex = scene.find_first_not_of("0123456789") == std::string::npos;
    bool loaded = isIndex ? host.LoadBuildIndex(std::atoi(scene.c_str())) : host.LoadFile(scene);
    if (!loaded) {
      for (auto& e : host.errors()) std::fprintf(stderr, "%s\n", e.c_str());
      return 1;
    }

    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 deadline = last;
    float dt = 1.f / 60.f;  // the first frame has nothing to measure
    bool running = true;
    bool shotTaken = false;
    for (long frame = 0; running; ++frame) {
      eng::Input::BeginFrame();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
          ToggleFullscreen(sdl.window);
        if (e.type == SDL_RENDER_DEVICE_RESET) painter.ClearCaches();  // its textures are gone
        eng::FeedSdlEvent(e);
      }
      // The on-screen keyboard of a phone only shows while a text field has the focus.
      if (eng::Input::WantsTextInput() != bool(SDL_IsTextInputActive())) {
        if (eng::Input::WantsTextInput())
          SDL_StartTextInput();
        else
          SDL_StopTextInput();
      }
      script.Apply(frame, inputProblems);
      PublishScreenSize(sdl.renderer);

      world.Frame(dt);

      bool lastFrame =
          !running || eng::Application::quitRequested() || (o.frames >= 0 && frame + 1 >= o.frames);
      if (!(SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MINIMIZED) || lastFrame) {
        eng::RenderSystem::Of(world).Draw(painter);
        if (lastFrame && !o.screenshot.empty()) {
          std::string error;
          shotTaken = eng::SaveRendererPicture(sdl.renderer, o.screenshot, error);
          if (!shotTaken) std::fprintf(stderr, "tavrolo: %s\n", error.c_str());
        }
        SDL_RenderPresent(sdl.renderer);
      }
      if (lastFrame) break;

      int fps = eng::Application::targetFrameRate();
      if (fps > 0) {
        Uint64 period = freq / Uint64(fps);
        deadline += period;
        // After a long frame start counting afresh instead of racing to catch up.
        Uint64 now = SDL_GetPerformanceCounter();
        if (now > deadline + period) deadline = now;
        WaitUntil(deadline);
      }
      Uint64 now = SDL_GetPerformanceCounter();
      dt = float(double(now - last) / double(freq));
      last = now;
      if (fps <= 0) deadline = now;
    }
    for (auto& p : inputProblems) eng::Console::Warn(p);
    if (!o.screenshot.empty() && !shotTaken) code = 1;
  }
  return code;
}

}  // namespace tavrolo
