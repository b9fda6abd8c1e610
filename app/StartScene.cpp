/*
 * Loads the first scene: all digits such as "12" mean a build index, other text a file, and
 * nothing index 0.
 */
#include <cstdlib>
#include <string>

#include "app/Options.h"
#include "engine/data/Host.h"

namespace tavrolo {

bool LoadStartScene(eng::Host& host, const Options& o) {
  std::string scene = o.scene.empty() ? "0" : o.scene;
  bool isIndex = scene.find_first_not_of("0123456789") == std::string::npos;
  return isIndex ? host.LoadBuildIndex(std::atoi(scene.c_str())) : host.LoadFile(scene);
}

}  // namespace tavrolo
