// The frame budget of the shipped scenes, run in this process as the headless program runs them
// (desktop services over a fresh data folder), each frame also drawn off-screen at 1280x720 as a
// window would draw it. Prints, in the same run:
//   - heap allocations per steady-state frame for Home, every shipped level and the garage
//     (goal <= 5), for the frame's update alone and with its drawing;
//   - worst frame / median frame over every level's recorded solution (goal <= 3), by the main
//     thread's CPU time, and the frame that saves against its neighbours (goal <= 1.5).
// Usage: frame_bench [content folder]
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputScript.h"
#include "engine/render/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlPainter.h"
#include "game/Modules.h"
#include "game/core/Services.h"
#include "game/level/LevelProfile.h"
#include "platform/core/Settings.h"

namespace fs = std::filesystem;

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Nanosecond modification stamp of a file, 0 when it is missing.
long long Stamp(const fs::path& f) {
  struct stat st {};
  if (stat(f.c_str(), &st) != 0) return 0;
  return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec + st.st_size;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One run of the program's own set-up: services over a fresh data folder, a headless host, an
// off-screen 1280x720 software renderer to draw each frame into.
struct Run {
  fs::path data;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<eng::SdlPainter> painter;
  std::unique_ptr<eng::Host> host;

  explicit Run(const std::string& tag) {
    data = fs::temp_directory_path() / ("tavrolo-frame-bench-" + tag);
    fs::remove_all(data);
    fs::create_directories(data);
    eng::Random::Seed(1);
    eng::Report::Clear();
    Services::InstallDesktop(
        data, eng::SceneLoader::Get().contentRoot() / "settings" / plat::Settings::kFileName);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    painter = std::make_unique<eng::SdlPainter>(renderer);
    painter->SetLoadBudget(eng::SdlPainter::kWindowLoadBudgetMs);
    host = std::make_unique<eng::Host>(eng::SceneLoader::Get().contentRoot());
  }
  ~Run() {
    host.reset();
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    Services::Shutdown();
    fs::remove_all(data);
  }
  fs::path store() const { return data / "prefs.sqlite3"; }
  void Draw() {
    painter->BeginFrame();
    eng::RenderSystem::Of(host->world()).Draw(*painter);
    SDL_RenderFlush(renderer);
  }
};

bool Load(Run& run, const std::string& scene) {
  bool isIndex = scene.find_first_not_of("0123456789") == std::string::npos;
  if (isIndex) LevelProfile()->LevelsUnlockedS1(std::max(1, std::stoi(scene)));
  bool ok = isIndex ? run.host->LoadBuildIndex(std::stoi(scene))
                    : run.host->LoadFile(eng::SceneLoader::Get().contentRoot() / scene);
  if (!ok) std::fprintf(stderr, "%s: %s\n", scene.c_str(), run.host->errors()[0].c_str());
  return ok;
}

bool SetInput(Run& run, const std::string& input) {
  if (input.empty()) return true;
  eng::InputScript script;
  std::string error;
  if (!script.LoadFile((eng::SceneLoader::Get().contentRoot() / input).string(),
                       run.host->frameTime, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  run.host->SetScript(std::move(script));
  return true;
}

struct Allocs {
  double update = 0, frame = 0;  // per frame: the update alone, the update and its drawing
  double bytes = 0;
};

// Allocations per frame once the scene has settled: a second of frames first, then a measured
// stretch, once without drawing and once with.
Allocs SteadyAllocations(const std::string& scene, const std::string& input) {
  Allocs a;
  Run run("steady");
  if (!Load(run, scene) || !SetInput(run, input)) return {-1, -1, -1};
  const int kWarm = 60, kMeasured = 240;
  for (int i = 0; i < kWarm; ++i) {
    run.host->Step(1);
    run.Draw();
  }
  auto n0 = bench::Allocations();
  auto b0 = bench::AllocatedBytes();
  run.host->Step(kMeasured);
  a.update = double(bench::Allocations() - n0) / kMeasured;
  a.bytes = double(bench::AllocatedBytes() - b0) / kMeasured;
  n0 = bench::Allocations();
  for (int i = 0; i < kMeasured; ++i) {
    run.host->Step(1);
    run.Draw();
  }
  a.frame = double(bench::Allocations() - n0) / kMeasured;
  return a;
}

struct Timing {
  int frames = 0;
  double median = 0, p99 = 0, worst = 0;
  int worstFrame = 0;
  int saves = 0;
  double saveFrame = 0,
         neighbours = 0;  // the slowest saving frame, the median of the others near it
  bool completed = false;
};

// CPU time of every frame of a recorded solution, from the scene's first frame to the end panel
// and the fade after it.
Timing SolutionTiming(int buildIndex, const std::string& input) {
  Timing t;
  Run run("solution");
  if (!Load(run, std::to_string(buildIndex)) || !SetInput(run, input)) return t;
  eng::InputScript probe;
  std::string error;
  probe.LoadFile((eng::SceneLoader::Get().contentRoot() / input).string(), 1.f / 60.f, error);
  int frames = int(probe.LastFrame()) + 120;
  std::vector<double> cpu(frames);
  std::vector<bool> saving(frames, false);
  long long stamp = Stamp(run.store());
  for (int i = 0; i < frames; ++i) {
    double c0 = ThreadCpuMs();
    run.host->Step(1);
    run.Draw();
    cpu[i] = ThreadCpuMs() - c0;
    long long now = Stamp(run.store());
    if (now != stamp) saving[i] = true;
    stamp = now;
  }
  // A commit made off the main thread lands a moment after the frame that asked for it.
  std::vector<bool> asked = saving;
  for (int i = 0; i + 1 < frames; ++i)
    if (saving[i + 1]) asked[i] = true;
  t.frames = frames;
  t.median = Median(cpu);
  std::vector<double> sorted = cpu;
  std::sort(sorted.begin(), sorted.end());
  t.p99 = sorted[std::min<size_t>(sorted.size() - 1, size_t(0.99 * double(sorted.size())))];
  // The first frame builds the scene's starts; from the second on is the level being played.
  auto worst = std::max_element(cpu.begin() + 1, cpu.end());
  t.worst = *worst;
  t.worstFrame = int(worst - cpu.begin());
  for (int i = 1; i < frames; ++i) {
    if (!saving[i]) continue;
    ++t.saves;
    int at = asked[i - 1] && cpu[i - 1] > cpu[i] ? i - 1 : i;
    std::vector<double> near;
    for (int j = std::max(1, at - 8); j < std::min(frames, at + 9); ++j)
      if (!asked[j]) near.push_back(cpu[j]);
    if (cpu[at] > t.saveFrame) {
      t.saveFrame = cpu[at];
      t.neighbours = Median(near);
    }
  }
  auto& report = eng::Report::Data();
  t.completed = report.contains("levelCompleted") && report["levelCompleted"] == true;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path(TAVROLO_CONTENT_DIR);
  eng::SceneLoader::Get().SetContentRoot(fs::absolute(content));
  tavrolo::RegisterAllModules();
  eng::Audio::SetHeadless(true);
  eng::Application::isHeadless(true);

  // Home, the levels that have their own scene file, and the garage with its workout.
  struct Case {
    std::string label, scene, input;
  };
  std::vector<Case> cases{{"Home", "0", ""}};
  std::vector<std::pair<int, std::string>> levels;  // build index, name
  {
    eng::Host host(eng::SceneLoader::Get().contentRoot());
    auto& list = host.world().buildList();
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string& name = list[i].name;
      if (name.size() > 1 && name[0] == 'S' &&
          fs::exists(eng::SceneLoader::Get().contentRoot() / "scenes" / (name + ".json")))
        levels.push_back({int(i), name});
    }
  }
  for (auto& [index, name] : levels) cases.push_back({name, std::to_string(index), ""});
  cases.push_back({"garage", "scenes/garage.json", "inputs/garage-workout.json"});

  std::printf("allocations per steady-state frame (goal <= 5):\n");
  double worstAllocs = 0;
  for (auto& c : cases) {
    Allocs a = SteadyAllocations(c.scene, c.input);
    if (a.update < 0) return 1;
    worstAllocs = std::max(worstAllocs, a.frame);
    std::printf("  %-8s update %8.1f  update+draw %8.1f  (%.0f bytes per update)\n",
                c.label.c_str(), a.update, a.frame, a.bytes);
  }
  std::printf("  most per drawn frame: %.1f  ratio to goal %.2f\n", worstAllocs, worstAllocs / 5);

  std::printf(
      "frame CPU time over each level's recorded solution, main thread (goals: worst / "
      "median <= 3, saving frame / neighbours <= 1.5):\n");
  for (auto& [index, name] : levels) {
    std::string input = "solutions/" + name + ".input.json";
    if (!fs::exists(eng::SceneLoader::Get().contentRoot() / input)) continue;
    Timing t = SolutionTiming(index, input);
    if (t.frames == 0) return 1;
    std::printf(
        "  %-6s %d frames%s: median %.3f ms, p99 %.3f ms, worst %.3f ms (frame %d), "
        "worst/median %.2f\n",
        name.c_str(), t.frames, t.completed ? ", completed" : ", NOT COMPLETED", t.median, t.p99,
        t.worst, t.worstFrame, t.worst / t.median);
    if (t.saves)
      std::printf(
          "         %d frames saved; slowest saving frame %.3f ms vs neighbours %.3f ms, "
          "ratio %.2f\n",
          t.saves, t.saveFrame, t.neighbours, t.saveFrame / t.neighbours);
  }
  return 0;
}
