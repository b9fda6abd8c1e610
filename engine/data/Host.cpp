/*
 * Owns a world and steps it without a window. The constructor picks the content folder, sets up
 * the world and installs the loader's scene builder. A load clears the previous problems, runs
 * LoadSceneNow and ends in Loaded, which makes the printed form of the problems. Input and the
 * scene loader are shared state outside the host, so creating or destroying a host resets input
 * for the whole program.
 */
#include "engine/data/Host.h"

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"

namespace eng {
namespace {
std::filesystem::path& NamedContentRoot() {
  static std::filesystem::path root;  // a function's static: set from static initialisers too
  return root;
}
}  // namespace

std::filesystem::path DefaultContentRoot() {
  if (const char* env = std::getenv("TAVROLO_CONTENT")) return env;
  if (!NamedContentRoot().empty()) return NamedContentRoot();
  return "content";
}

void SetDefaultContentRoot(std::filesystem::path root) { NamedContentRoot() = std::move(root); }

Host::Host(std::filesystem::path contentRoot) {
  if (contentRoot.empty()) contentRoot = DefaultContentRoot();
  auto& loader = SceneLoader::Get();
  if (loader.contentRoot() != contentRoot) loader.SetContentRoot(contentRoot);
  world_ = std::make_unique<World>();
  world_->time.maximumDeltaTime = 1.f;  // fixed frames are never clamped
  Input::Reset();
  world_->SetUp();
  world_->SetSceneBuilder(loader.Builder(*world_));
  std::string error;
  if (std::filesystem::exists(contentRoot / "settings" / "build.json") &&
      !loader.LoadBuildList(*world_, error))
    Console::Error(error);
}

Host::~Host() {
  // Dropped by hand so that it is gone before Input is reset; the member's own destructor would
  // run only after this body.
  world_.reset();
  Input::Reset();
}

bool Host::LoadBuildIndex(int index) {
  auto& list = world_->buildList();
  loadErrors_.clear();
  if (index < 0 || index >= int(list.size())) {
    loadErrors_.push_back({{}, "no scene with build index " + std::to_string(index)});
    return Loaded(false);
  }
  return LoadScene(list[index]);
}

bool Host::LoadFile(const std::filesystem::path& file) {
  return LoadScene({-1, file.stem().string(), std::filesystem::absolute(file).string()});
}

bool Host::LoadScene(const SceneInfo& scene) {
  loadErrors_.clear();
  return Loaded(world_->LoadSceneNow(scene, &loadErrors_));
}

bool Host::LoadText(const std::string& text, const std::string& name) {
  loadErrors_.clear();
  auto previous = SceneLoader::Get().Builder(*world_);
  // The lambda holds `text` and `name` by reference, so it must not outlive this call; the
  // loader's own builder is put back below.
  world_->SetSceneBuilder(
      [&](const SceneInfo&, std::vector<std::unique_ptr<Object>>& out, LoadErrors& errors) {
        return SceneLoader::Get().BuildText(text, name, out, errors, &world_->layers());
      });
  bool ok = world_->LoadSceneNow({-1, name, ""}, &loadErrors_);
  world_->SetSceneBuilder(previous);
  return Loaded(ok);
}

bool Host::Loaded(bool ok) {
  errors_.clear();
  if (!loadErrors_.empty()) errors_.push_back(Text(loadErrors_));
  return ok;
}

void Host::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    Input::BeginFrame();
    // Applied between BeginFrame and the world's frame, so the scripted input is there for that
    // frame's updates. frame_ carries on across calls: on a new host, Step(2) and then Step(3)
    // apply script frames 0 to 4.
    script_.Apply(frame_, inputProblems_);
    world_->Frame(frameTime);
    ++frame_;
  }
}

}  // namespace eng
