#pragma once
// Runs the engine without a window: a world with every module set up, scenes from files or
// text, frames of fixed length and recorded input. The program's headless mode, the tests and
// the benchmarks all use it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputScript.h"

namespace eng {

class Host {
 public:
  explicit Host(std::filesystem::path contentRoot = {});
  ~Host();

  World& world() { return *world_; }
  float frameTime = 1.f / 60.f;

  bool LoadBuildIndex(int index);
  bool LoadFile(const std::filesystem::path& file);
  bool LoadText(const std::string& text, const std::string& name = "test");
  bool LoadScene(const SceneInfo& scene);  // through the world's scene builder
  // The last load's problems, as data, and printed: one entry holding every problem, a line each.
  const LoadErrors& loadErrors() const { return loadErrors_; }
  const std::vector<std::string>& errors() const { return errors_; }

  void SetScript(InputScript script) { script_ = std::move(script); }
  void Step(int frames = 1);
  long frame() const { return frame_; }
  const std::vector<std::string>& inputProblems() const { return inputProblems_; }

 private:
  std::unique_ptr<World> world_;
  bool Loaded(bool ok);  // makes the printed lines of loadErrors_ and passes `ok` on
  LoadErrors loadErrors_;
  std::vector<std::string> errors_;
  InputScript script_;
  std::vector<std::string> inputProblems_;
  long frame_ = 0;
};

// Where a host without a content folder of its own reads: $TAVROLO_CONTENT when set, else the
// folder the program named (SetDefaultContentRoot), else "content" in the working folder. The
// engine knows no folder of its own, so an installed program never reaches for a build's.
std::filesystem::path DefaultContentRoot();
void SetDefaultContentRoot(std::filesystem::path root);

}  // namespace eng
