// Scene files are data anyone can edit: a broken one must give messages, never a crash.
#include <cstdint>
#include <string>

#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "game/Modules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (tavrolo::RegisterAllModules(), true);
  (void)registered;
  static eng::Host host;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::unique_ptr<eng::Object>> roots;
  eng::LoadErrors errors;
  if (eng::SceneLoader::Get().BuildText(text, "fuzz.json", roots, errors)) {
    for (auto& r : roots) host.world().Adopt(std::move(r));
    host.Step(2);
    for (auto& r : host.world().roots()) host.world().Destroy(r.get());
    host.Step(1);
  }
  return 0;
}
