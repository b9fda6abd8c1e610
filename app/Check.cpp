#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"

namespace tavrolo {

namespace fs = std::filesystem;

int RunCheck(const Options& o) {
  auto& loader = eng::SceneLoader::Get();
  std::vector<fs::path> files;
  std::vector<std::string> args(o.command.begin() + 1, o.command.end());
  if (args.empty()) args.push_back(loader.contentRoot().string());
  int problems = 0;
  for (auto& a : args) {
    fs::path p(a);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file() && e.path().extension() == ".json") {
          // Settings files belong to their modules; scenes and templates are objects.
          auto rel = fs::relative(e.path(), p).string();
          if (rel.find("settings/") == 0 || e.path().parent_path().filename() == "settings") continue;
          files.push_back(e.path());
        }
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", a.c_str());
      ++problems;
    }
  }
  std::sort(files.begin(), files.end());
  eng::Host host(loader.contentRoot());
  for (auto& f : files) {
    for (auto& e : loader.Check(f)) {
      std::printf("%s\n", e.c_str());
      ++problems;
    }
  }
  if (problems) {
    std::printf("%d problem%s in %zu file%s\n", problems, problems == 1 ? "" : "s", files.size(),
                files.size() == 1 ? "" : "s");
    return 1;
  }
  std::printf("%zu file%s checked, no problems\n", files.size(), files.size() == 1 ? "" : "s");
  return 0;
}

}  // namespace tavrolo
