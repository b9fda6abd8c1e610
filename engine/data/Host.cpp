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
  world_->SetSceneBuilder(loader.Builder());
  std::string error;
  if (std::filesystem::exists(contentRoot / "settings" / "build.json") &&
      !loader.LoadBuildList(*world_, error))
    Console::Error(error);
}

Host::~Host() {
  world_.reset();
  Input::Reset();
}

bool Host::LoadBuildIndex(int index) {
  auto& list = world_->buildList();
  if (index < 0 || index >= int(list.size())) {
    errors_ = {"no scene with build index " + std::to_string(index)};
    return false;
  }
  bool ok = world_->LoadSceneNow(list[index]);
  errors_.clear();
  if (!ok) errors_.push_back(world_->lastSceneError);
  return ok;
}

bool Host::LoadFile(const std::filesystem::path& file) {
  SceneInfo info{-1, file.stem().string(), std::filesystem::absolute(file).string()};
  bool ok = world_->LoadSceneNow(info);
  errors_.clear();
  if (!ok) errors_.push_back(world_->lastSceneError);
  return ok;
}

bool Host::LoadText(const std::string& text, const std::string& name) {
  std::vector<std::unique_ptr<Object>> roots;
  errors_.clear();
  auto previous = SceneLoader::Get().Builder();
  world_->SetSceneBuilder(
      [&](const SceneInfo&, std::vector<std::unique_ptr<Object>>& out, std::string& error) {
        std::vector<std::string> errs;
        if (SceneLoader::Get().BuildText(text, name, out, errs)) return true;
        for (auto& e : errs) error += (error.empty() ? "" : "\n") + e;
        return false;
      });
  bool ok = world_->LoadSceneNow({-1, name, ""});
  world_->SetSceneBuilder(previous);
  if (!ok) errors_.push_back(world_->lastSceneError);
  return ok;
}

void Host::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    Input::BeginFrame();
    script_.Apply(frame_, inputProblems_);
    world_->Frame(frameTime);
    ++frame_;
  }
}

}  // namespace eng
