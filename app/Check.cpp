#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputScript.h"
#include "game/core/EfficiencyData.h"

namespace tavrolo {

namespace fs = std::filesystem;

namespace {

enum class Kind { Scene, Animation, Input, Settings, Efficiency };

// What a content file is, by where it lives: animation controllers in anim/, recorded input in
// inputs/, solutions/ or *.input.json, settings in settings/, vehicle tuning records in
// efficiency/, objects (scenes and templates)
// everywhere else.
Kind KindOf(const fs::path& file) {
  std::string name = file.filename().string();
  if (name.size() > 11 && name.substr(name.size() - 11) == ".input.json") return Kind::Input;
  for (const auto& part : file.parent_path()) {
    if (part == "anim") return Kind::Animation;
    if (part == "inputs" || part == "solutions") return Kind::Input;
    if (part == "settings") return Kind::Settings;
    if (part == "efficiency") return Kind::Efficiency;
  }
  return Kind::Scene;
}

std::string ReadFile(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return {};
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> CheckOne(const fs::path& f, float frameTime) {
  auto& loader = eng::SceneLoader::Get();
  switch (KindOf(f)) {
    case Kind::Animation: {
      std::vector<std::string> errors;
      eng::AnimatorController::FromText(ReadFile(f), f.string(), errors);
      return errors;
    }
    case Kind::Input: {
      eng::InputScript script;
      std::string error;
      if (script.Parse(ReadFile(f), frameTime, error)) return {};
      return {f.string() + ": " + error};
    }
    case Kind::Settings:
      return {};
    case Kind::Efficiency:
      return EfficiencyData::CheckFile(f);
    case Kind::Scene:
      break;
  }
  return loader.Check(f);
}

}  // namespace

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
      // A folder that cannot be read is a problem to report, never a reason to stop.
      fs::recursive_directory_iterator it(p, ec), end;
      if (ec) {
        std::printf("%s: cannot read the folder: %s\n", a.c_str(), ec.message().c_str());
        ++problems;
        continue;
      }
      for (; it != end; it.increment(ec)) {
        if (ec) {
          std::printf("%s: cannot read the folder: %s\n", it->path().string().c_str(),
                      ec.message().c_str());
          ++problems;
          ec.clear();
          it.disable_recursion_pending();
          continue;
        }
        std::error_code fileEc;
        if (it->is_directory(fileEc) && ::access(it->path().c_str(), R_OK | X_OK) != 0) {
          std::printf("%s: cannot read the folder: %s\n", it->path().string().c_str(),
                      std::strerror(errno));
          ++problems;
          it.disable_recursion_pending();
          continue;
        }
        if (it->path().extension() != ".json") continue;
        if (!it->is_regular_file(fileEc)) {
          std::printf("%s: not a regular file\n", it->path().string().c_str());
          ++problems;
          continue;
        }
        // Settings files are read and checked by their own modules.
        if (KindOf(it->path()) != Kind::Settings) files.push_back(it->path());
      }
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    } else if (fs::exists(p, ec)) {
      std::printf("%s: not a regular file or folder\n", a.c_str());
      ++problems;
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", a.c_str());
      ++problems;
    }
  }
  std::sort(files.begin(), files.end());
  eng::Host host(loader.contentRoot());
  for (auto& f : files) {
    for (auto& e : CheckOne(f, host.frameTime)) {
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
