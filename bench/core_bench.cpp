// Builds, starts and runs a scene of 1,000 objects with 3 components each, and prints the
// cost per component of building it and of one frame.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/Host.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "game/Modules.h"

namespace {

// Reads and writes its object's rotation on each update, standing for a component that does a
// little real work. The scene text sets speed to 0.5 in place of the default.
class Spin : public eng::Component {
 public:
  float speed = 1;
  void Update() override { object()->localRotation(object()->localRotation() + speed); }
};
// Does almost nothing, so its cost is mainly that of being called.
class Idle : public eng::Component {
 public:
  int counter = 0;
  void Update() override { ++counter; }
};

// SceneText(2) gives O0 at x = 0 and O1 at x = 0.1, each with three components. The type names
// must match registered ones, so main registers the modules and both bench types first.
std::string SceneText(int objects) {
  nlohmann::json objs = nlohmann::json::array();
  for (int i = 0; i < objects; ++i)
    objs.push_back({{"name", "O" + std::to_string(i)},
                    {"position", {i * 0.1, 0}},
                    {"components",
                     {{{"type", "BenchSpin"}, {"speed", 0.5}},
                      {{"type", "BenchIdle"}},
                      {{"type", "Mover"}, {"velocity", {0.1, 0}}}}}});
  return nlohmann::json{{"objects", objs}}.dump();
}

}  // namespace

int main() {
  tavrolo::RegisterAllModules();
  eng::Registry::Get().Type<Spin>("BenchSpin").field("speed", &Spin::speed);
  eng::Registry::Get().Type<Idle>("BenchIdle");
  // The factor 3 must match the components listed per object in SceneText, since the printed costs
  // are divided by it.
  const int kObjects = 1000, kComponents = kObjects * 3, kRounds = 20, kFrames = 2000;
  std::string text = SceneText(kObjects);
  using clock = std::chrono::steady_clock;

  // Reading the text, then building and starting the objects, timed apart: the JSON parse is
  // the library's, the rest is ours.
  double bestParse = 1e30, bestBuild = 1e30;
  for (int r = 0; r < kRounds; ++r) {
    // A fresh host each round, made before the clock starts so that its own setup isn't counted.
    eng::Host host;
    auto t0 = clock::now();
    auto doc = nlohmann::json::parse(text);
    auto t1 = clock::now();
    std::vector<std::unique_ptr<eng::Object>> roots;
    eng::LoadErrors errors;
    if (!eng::SceneLoader::Get().BuildDocument(doc, "bench", roots, errors)) {
      std::fprintf(stderr, "%s\n", eng::Text(errors).c_str());
      return 1;
    }
    // The world takes over ownership; roots keeps only null pointers.
    for (auto& o : roots) host.world().Adopt(std::move(o));
    host.Step(1);  // starts
    auto t2 = clock::now();
    // Interruptions only add time, so the smallest round is the closest to the true cost.
    bestParse = std::min(bestParse, std::chrono::duration<double, std::nano>(t1 - t0).count());
    bestBuild = std::min(bestBuild, std::chrono::duration<double, std::nano>(t2 - t1).count());
  }

  eng::Host host;
  host.LoadText(text);
  // Gets the starts and first updates out of the way before timing.
  host.Step(10);
  auto t0 = clock::now();
  host.Step(kFrames);
  // A total of 60 ms would be 30,000 ns per frame, printed as 10 ns per component.
  double frameNs = std::chrono::duration<double, std::nano>(clock::now() - t0).count() / kFrames;

  std::printf("scene: %d objects, %d components\n", kObjects, kComponents);
  std::printf("parse JSON:  %.0f ns per component, best of %d\n", bestParse / kComponents, kRounds);
  std::printf("build+start: %.0f ns per component (goal < 2000), best of %d\n",
              bestBuild / kComponents, kRounds);
  std::printf("frame:       %.1f ns per component (goal < 30), mean of %d frames\n",
              frameNs / kComponents, kFrames);
  return 0;
}
