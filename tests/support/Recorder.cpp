/*
 * Keeps the callback log and gives Recorder its Update, which can destroy or spawn objects in
 * mid-frame.
 */
#include "support/Recorder.h"

#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"

namespace test {

std::vector<std::string>& CallLog() {
  // Lives until the program ends, so entries carry over between tests unless cleared.
  static std::vector<std::string> log;
  return log;
}

void Recorder::Update() {
  // Only the first update is logged, so the log does not grow with every frame.
  if (updates++ == 0) Log("Update");
  if (!destroyOnUpdate.empty())
    if (auto* o = eng::world().Find(destroyOnUpdate)) eng::world().Destroy(o);
  if (!spawnOnUpdate.empty()) {
    eng::SceneLoader::Get().Instantiate(spawnOnUpdate);
    spawnOnUpdate.clear();
  }
}

void RegisterTestTypes() {
  eng::Registry::Get()
      .Type<Recorder>("Recorder")
      .field("label", &Recorder::label)
      .field("destroyOnUpdate", &Recorder::destroyOnUpdate)
      .field("spawnOnUpdate", &Recorder::spawnOnUpdate);
}

}  // namespace test
