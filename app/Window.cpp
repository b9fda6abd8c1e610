#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Options.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlPainter.h"
#include "engine/render/WindowEvents.h"
#include "engine/ui/UiScreen.h"

namespace tavrolo {
namespace {

constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;

// The window as the player left it, in the preference store: its size (when not fullscreen)
// and whether it covered the screen. --fullscreen always starts fullscreen.
constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";
constexpr const char* kFullscreenKey = "WindowFullscreen";
constexpr int kMinWidth = 480, kMinHeight = 270, kMaxSide = 16384;

struct WindowMemory {
  int width = kDefaultWidth, height = kDefaultHeight;
  bool fullscreen = false;

  static WindowMemory Load() {
    WindowMemory m;
    int w = eng::Prefs::GetInt(kWidthKey, kDefaultWidth);
    int h = eng::Prefs::GetInt(kHeightKey, kDefaultHeight);
    // A stored size out of reason (a broken store, another screen) falls back to the default.
    if (w >= kMinWidth && h >= kMinHeight && w <= kMaxSide && h <= kMaxSide) {
      m.width = w;
      m.height = h;
    }
    m.fullscreen = eng::Prefs::GetInt(kFullscreenKey, 0) == 1;
    return m;
  }
  void Save() const {
    eng::Prefs::SetAll(
        {{kWidthKey, width}, {kHeightKey, height}, {kFullscreenKey, fullscreen ? 1 : 0}});
  }
};

bool IsFullscreen(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SetFullscreen(SDL_Window* window, bool on) {
  if (IsFullscreen(window) == on) return;
  SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  eng::Application::fullscreen(on);
}

void ToggleFullscreen(SDL_Window* window) { SetFullscreen(window, !IsFullscreen(window)); }

// Layout and input both work in drawable pixels.
void PublishScreenSize(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
  eng::Screen::Size({float(w), float(h)});
  eng::UiScreen::Size({float(w), float(h)});
}

// Sleeps until the frame's deadline, to within a millisecond: the next frame measures the time
// that really passed, so waking a little early or late costs nothing, while waiting awake would
// burn the core the game is meant to leave alone.
void WaitUntil(Uint64 deadline) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  while (true) {
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    double ms = double(deadline - now) * 1000.0 / double(freq);
    if (ms < 1) return;
    SDL_Delay(Uint32(ms));
  }
}

// Events after which the window's contents must be painted again, even if the game's picture
// is the same: the window was uncovered, resized or shown again, or its textures were lost.
bool NeedsRepaint(const SDL_Event& e) {
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return true;
    default:
      return false;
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

namespace {
// The window shows the picture the menu entry shows. Without it the window still opens.
void SetWindowIcon(SDL_Window* window) {
  std::string file = (eng::SceneLoader::Get().contentRoot() / "pictures" / "tavrolo.svg").string();
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return;
  if (SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  SDL_RWclose(rw);
}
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

  WindowMemory memory = WindowMemory::Load();
  if (o.fullscreen) memory.fullscreen = true;
  // --size asks for a window of that size, for this run.
  if (o.width > 0) {
    memory.width = o.width;
    memory.height = o.height;
    if (!o.fullscreen) memory.fullscreen = false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (memory.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl.window = SDL_CreateWindow("Tavrolo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                memory.width, memory.height, flags);
  if (!sdl.window) {
    std::fprintf(stderr, "tavrolo: could not open a window: %s\n", SDL_GetError());
    return 1;
  }
  // A tall window asked for with --size may be narrower than the usual least width.
  SDL_SetWindowMinimumSize(sdl.window, std::min(kMinWidth, memory.width),
                           std::min(kMinHeight, memory.height));
  eng::Application::fullscreen(IsFullscreen(sdl.window));
  // The settings panel's fullscreen button reaches the window through this.
  SDL_Window* window = sdl.window;
  eng::Application::applyFullscreen = [window](bool on) {
    if (IsFullscreen(window) != on)
      SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  };
  eng::Console::Log("window: " + std::to_string(memory.width) + "x" +
                    std::to_string(memory.height) + (memory.fullscreen ? ", fullscreen" : ""));
  SetWindowIcon(sdl.window);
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
    painter.SetLoadBudget(eng::SdlPainter::kWindowLoadBudgetMs);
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

    bool loaded = LoadStartScene(host, o);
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
    // A frame is painted and presented only when its picture differs from the one on screen.
    eng::FrameRecorder recorder(painter);
    bool repaint = true;
    bool presentedAny = false;
    uint64_t presentedPicture = 0;
    long presents = 0, frames = 0;
    // A scripted run (frames counted or input recorded) keeps going without the focus.
    const bool pauseOnFocusLoss = o.frames < 0 && o.input.empty();
    bool paused = false;
    for (long frame = 0; running; ++frame) {
      eng::Input::BeginFrame();
      SDL_Event e;
      auto handle = [&](const SDL_Event& ev) {
        if (ev.type == SDL_QUIT) running = false;
        if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
          ToggleFullscreen(sdl.window);
        if (ev.type == SDL_RENDER_DEVICE_RESET) painter.ClearCaches();  // its textures are gone
        if (NeedsRepaint(ev)) repaint = true;
        if (ev.type == SDL_WINDOWEVENT && pauseOnFocusLoss) {
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !paused) {
            paused = true;
            eng::Audio::HoldAll();
            eng::Console::Log("window: paused while another window has the focus");
          } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused) {
            paused = false;
            eng::Audio::ReleaseAll();
            eng::Console::Log("window: resumed");
          }
        }
        eng::FeedSdlEvent(ev);
      };
      while (SDL_PollEvent(&e)) handle(e);
      eng::Application::fullscreen(IsFullscreen(sdl.window));  // F11 or the window manager
      // Paused: no frames at all, only the events, until the focus comes back or the window
      // closes. The time away is not game time.
      while (paused && running && !eng::Application::quitRequested()) {
        if (SDL_WaitEventTimeout(&e, 500)) handle(e);
        if (!paused) {
          last = deadline = SDL_GetPerformanceCounter();
          dt = 1.f / float(std::max(eng::Application::targetFrameRate(), 30));
          repaint = true;
        }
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
      ++frames;

      bool lastFrame =
          !running || eng::Application::quitRequested() || (o.frames >= 0 && frame + 1 >= o.frames);
      if (!(SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MINIMIZED) || lastFrame) {
        recorder.Begin();
        eng::RenderSystem::Of(world).Draw(recorder);
        bool wantShot = lastFrame && !o.screenshot.empty();
        if (repaint || wantShot || !presentedAny || recorder.fingerprint() != presentedPicture) {
          // The last frame, or one that is kept, makes every picture it shows.
          painter.SetLoadBudget(wantShot ? 0 : eng::SdlPainter::kWindowLoadBudgetMs);
          painter.BeginFrame();
          recorder.Replay();
          if (wantShot) {
            std::string error;
            shotTaken = eng::SaveRendererPicture(sdl.renderer, o.screenshot, error);
            if (!shotTaken) std::fprintf(stderr, "tavrolo: %s\n", error.c_str());
          }
          SDL_RenderPresent(sdl.renderer);
          presentedPicture = recorder.fingerprint();
          presentedAny = true;
          repaint = painter.deferred();  // pictures still to come: draw the next frame too
          ++presents;
        }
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
    eng::Audio::ReleaseAll();
    // Remembered for the next start: the windowed size, and whether it covered the screen.
    memory.fullscreen = IsFullscreen(sdl.window);
    if (!memory.fullscreen && !(SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MINIMIZED)) {
      int w = 0, h = 0;
      SDL_GetWindowSize(sdl.window, &w, &h);
      if (w >= kMinWidth && h >= kMinHeight) {
        memory.width = w;
        memory.height = h;
      }
    }
    memory.Save();
    eng::Application::applyFullscreen = nullptr;
    // How often the picture changed: an idle screen presents once and then waits.
    eng::Console::Log("window: " + std::to_string(frames) + " frames, " + std::to_string(presents) +
                      " presented");
    for (auto& p : inputProblems) eng::Console::Warn(p);
    if (!o.screenshot.empty() && !shotTaken) code = 1;
  }
  return code;
}

}  // namespace tavrolo
