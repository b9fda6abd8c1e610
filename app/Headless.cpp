#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/HeapCount.h"
#include "app/Options.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Application.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlPainter.h"
#include "engine/ui/UiScreen.h"
#include "game/core/Services.h"
#include "platform/clock/DeviceClock.h"

namespace tavrolo {
namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Median, 99th percentile and worst of per-frame figures, and the frame of the worst.
nlohmann::json Spread(const std::vector<double>& perFrame) {
  std::vector<double> sorted = perFrame;
  std::sort(sorted.begin(), sorted.end());
  size_t worst = size_t(std::max_element(perFrame.begin(), perFrame.end()) - perFrame.begin());
  auto at = [&](double q) {
    return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
  };
  return {{"median", at(0.5)}, {"p99", at(0.99)}, {"worst", sorted.back()}, {"worstFrame", worst}};
}

}  // namespace

int RunHeadless(const Options& o) {
  using nlohmann::json;
  eng::Random::Seed(o.seed.value_or(1));
  eng::Report::Clear();
  // No sound device and no window: sources keep their state silently.
  eng::Audio::SetHeadless(true);
  eng::Application::isHeadless(true);
  eng::Application::version(TAVROLO_VERSION);
  // The size the interface lays itself out for and the screenshot is drawn at.
  eng::Vec2 screen =
      o.width > 0 ? eng::Vec2{float(o.width), float(o.height)} : eng::Screen::kDefaultSize;
  eng::Screen::Size(screen);
  eng::UiScreen::Size(screen);
  eng::Host host(eng::SceneLoader::Get().contentRoot());
  eng::World& world = host.world();

  json changes = json::array();
  world.activeSceneChanged.Add([&](int index, const std::string& name) {
    changes.push_back({{"frame", host.frame()}, {"index", index}, {"name", name}});
  });

  long frames = o.frames >= 0 ? o.frames : 600;
  if (!o.input.empty()) {
    eng::InputScript script;
    std::string error;
    if (!script.LoadFile(o.input, host.frameTime, error)) {
      std::fprintf(stderr, "tavrolo: %s\n", error.c_str());
      return 2;
    }
    host.SetScript(std::move(script));
  }

  bool loaded = LoadStartScene(host, o);

  json report;
  // Each frame's CPU time on this thread and its heap allocations, for the frame budget.
  std::vector<double> cpuMs;
  std::vector<double> allocations;
  // Rigid bodies alive: at the first frame, the most at once and at the end, so a long run shows
  // whether anything (spouts, blasts, effects) piles up.
  size_t bodiesFirst = 0, bodiesMost = 0;
  if (loaded) {
    cpuMs.reserve(size_t(frames));
    allocations.reserve(size_t(frames));
    for (long i = 0; i < frames; ++i) {
      std::uint64_t a0 = ThreadHeapAllocations();
      double c0 = ThreadCpuMs();
      host.Step(1);
      cpuMs.push_back(ThreadCpuMs() - c0);
      allocations.push_back(double(ThreadHeapAllocations() - a0));
      size_t bodies = eng::PhysicsSystem::Of(world).bodyCount();
      if (i == 0) bodiesFirst = bodies;
      bodiesMost = std::max(bodiesMost, bodies);
    }
  }
  // The picture of the last frame, drawn off-screen at the run's size.
  std::string shotError;
  bool shotFailed =
      loaded && !o.screenshot.empty() &&
      !eng::SaveScreenshot(world, o.screenshot, int(screen.x), int(screen.y), shotError);
  report["loaded"] = loaded;
  if (!loaded) report["errors"] = host.errors();
  report["frames"] = host.frame();
  report["gameSeconds"] = world.time.time;
  report["scene"] = {{"index", world.activeScene().buildIndex}, {"name", world.activeScene().name}};
  report["sceneChanges"] = changes;
  report["screen"] = {{"width", int(screen.x)}, {"height", int(screen.y)}};
  // The faces texts are drawn in, so an installed game shows it found the interface's font.
  report["fonts"] = {
      {"regular", eng::SdlPainter::FontPath(eng::SceneLoader::Get().contentRoot()).string()},
      {"bold", eng::SdlPainter::FontPath(eng::SceneLoader::Get().contentRoot(), true).string()}};
  // The device clock at the end, so a run started with --clock shows it moved with the frames.
  report["clock"] = Services::clock()->LocalNowText();
  if (!cpuMs.empty())
    report["frameTiming"] = {{"cpuMs", Spread(cpuMs)}, {"allocations", Spread(allocations)}};
  if (loaded && frames > 0)
    report["bodies"] = {{"first", bodiesFirst},
                        {"most", bodiesMost},
                        {"last", eng::PhysicsSystem::Of(world).bodyCount()}};
  report["console"] = eng::Console::Lines();
  if (!host.inputProblems().empty()) report["inputProblems"] = host.inputProblems();
  report["report"] = eng::Report::Data();
  if (loaded && !o.screenshot.empty())
    report["screenshot"] = shotFailed ? json{{"error", shotError}} : json(o.screenshot);
  // Console lines and errors may quote bytes of a broken file: they are shown with replacement
  // characters rather than abort the report.
  std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << std::endl;
  if (!loaded) {
    for (auto& e : host.errors()) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  if (shotFailed) {
    std::fprintf(stderr, "tavrolo: %s\n", shotError.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tavrolo
