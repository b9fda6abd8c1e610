/*
 * Keeps one stack of actions for the whole program and turns a back press into a single outcome:
 * ignored, the top live action, or the scene's default. A BackKeySystem in the world polls the key
 * after Update and calls OnBackKey, which tests for a pending scene change, then the stack, then
 * the build index. The stack belongs to no world, so the system's scene-change subscription is
 * what empties it. Ids count up from 1, which leaves 0 free to mean that nothing was pushed.
 */
#include "game/ui/BackManager.h"

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Application.h"
#include "game/core/SceneChanger.h"

namespace {

struct Entry {
  std::function<void()> action;
  eng::Handle<eng::Object> owner;
  // Needed because a destroyed owner and an owner never given both read as null; without it,
  // ownerless actions would count as stale.
  bool owned = false;
  bool whileOpen = false;  // dropped once the owner is switched off, too
  uint64_t id = 0;

  // A plain owned entry survives its owner being switched off; a whileOpen one does not.
  bool Stale() const {
    if (!owned) return false;
    eng::Object* o = owner.get();
    return !o || (whileOpen && !o->activeInHierarchy());
  }
};

uint64_t nextId = 0;

std::vector<Entry>& Stack() {
  static std::vector<Entry> stack;
  return stack;
}

// What a press did, with the time scale after it (a pause shows as 0).
void Tell(const std::string& what) {
  float scale = eng::World::Current().time.timeScale;
  eng::Report::Append("back", {{"did", what}, {"timeScale", scale}});
  // The log shows whole numbers, so 0.5 prints as 0; the report keeps the exact value.
  eng::Console::Log("back key: " + what + "; time scale " + std::to_string(int(scale)));
}

bool SceneChangePending() {
  SceneChanger* changer = SceneChanger::Instance;
  return changer && changer->IsChanging();
}

// Reads the back key after every Update, so overlays and back-key buttons act first.
class BackKeySystem : public eng::System {
 public:
  explicit BackKeySystem(eng::World& world) : world_(world) {
    sub_ = world_.activeSceneChanged.Add(
        [](int, const std::string&) { BackManager::UnRegisterAll(); });
  }
  ~BackKeySystem() override { world_.activeSceneChanged.Remove(sub_); }
  void AfterUpdate() override {
    if (!eng::Input::BackPressed()) return;
    // Taken before the action runs, so nothing the action sets off sees the same press again.
    eng::Input::TakeBack();
    BackManager::Instance()->OnBackKey();
  }

 private:
  eng::World& world_;
  uint64_t sub_ = 0;
};

}  // namespace

uint64_t BackManager::RegisterMe(std::function<void()> action, eng::Handle<eng::Object> owner) {
  if (!action) return 0;
  // Decided at the push: an empty handle makes an ownerless entry, which stays until it is popped,
  // removed or cleared.
  bool owned = owner.get() != nullptr;
  Stack().push_back({std::move(action), owner, owned, false, ++nextId});
  return nextId;
}

uint64_t BackManager::RegisterWhileOpen(std::function<void()> action,
                                        eng::Handle<eng::Object> panel) {
  // A missing panel is refused, unlike in RegisterMe, as there would be no open state to follow.
  if (!action || !panel.get()) return 0;
  Stack().push_back({std::move(action), panel, true, true, ++nextId});
  return nextId;
}

bool BackManager::Remove(uint64_t id) {
  // Id 0 comes from a refused push, so a caller may hand back whatever id it was given.
  return id != 0 && std::erase_if(Stack(), [id](const Entry& e) { return e.id == id; }) > 0;
}

void BackManager::UnRegisterMe() {
  if (!Stack().empty()) Stack().pop_back();
}

bool BackManager::ActionOnBackPress() {
  auto& stack = Stack();
  while (!stack.empty()) {
    // Moved out and popped before it runs: the action may itself push, pop or clear, which would
    // otherwise destroy the entry while it executes.
    Entry top = std::move(stack.back());
    stack.pop_back();
    if (top.Stale()) {
      Tell(top.owner.get() ? "dropped the action of a panel already shut"
                           : "dropped an action whose owner is gone");
      // A stale entry does not use up the press: with a shut panel stacked above an open one, the
      // first is dropped and the second one's action runs.
      continue;
    }
    top.action();
    return true;
  }
  // Also reached when the stack held only stale entries, so the press falls through to the scene's
  // default.
  return false;
}

void BackManager::UnRegisterAll() { Stack().clear(); }

size_t BackManager::Count() { return Stack().size(); }

void BackManager::OnBackKey() {
  if (SceneChangePending()) return Tell("ignored: the scene is changing");
  if (ActionOnBackPress()) return Tell("ran the top action");
  int index = eng::World::Current().activeScene().buildIndex;
  if (index == MiniGamesScene) {
    Tell("home from the mini-games");
    if (SceneChanger::Instance)
      SceneChanger::Instance->LoadScene(HomeScene);
    else
      eng::World::Current().LoadScene(HomeScene);
    return;
  }
  // A negative index counts as the home screen too; what remains below are the levels.
  if (index <= HomeScene) {
    // The rating prompt hooks in here; it decides whether to ask before the game ends.
    if (homeBack) return Tell(homeBack());
    Tell("quit from the home screen");
    eng::Application::Quit();
    return;
  }
  Tell(levelBack ? levelBack() : "ignored: no level menu");
}

void BackManager::Register() {
  eng::Registry& r = eng::Registry::Get();
  r.Type<BackManager>("BackManager");
  r.Enum<States>("BackManager.States", {"Enable", "Start", "ByUi"});
  r.Type<BackManagerRegistrar>("BackManagerRegistrar")
      .field("registerOn", &BackManagerRegistrar::registerOn)
      .field("backPressAction", &BackManagerRegistrar::backPressAction)
      .op("RegisterMe", &BackManagerRegistrar::RegisterMe)
      .op("UnRegisterMe", &BackManagerRegistrar::UnRegisterMe);
  eng::World::SetupHooks().push_back(
      [](eng::World& w) { w.AddOwnedSystem(std::make_unique<BackKeySystem>(w)); });
}

// OnEnable, Start and RegisterMe each test registerOn, so a given setting pushes from just one of
// them.
void BackManagerRegistrar::OnEnable() {
  if (registerOn == BackManager::States::Enable) Push();
}

void BackManagerRegistrar::Start() {
  if (registerOn == BackManager::States::Start) Push();
}

void BackManagerRegistrar::RegisterMe() {
  if (registerOn == BackManager::States::ByUi) Push();
}

void BackManagerRegistrar::UnRegisterMe() { BackManager::UnRegisterMe(); }

void BackManagerRegistrar::Push() {
  // A handle, since the entry can outlast this component; the action then does nothing.
  eng::Handle<BackManagerRegistrar> self(this);
  auto action = [self] {
    if (BackManagerRegistrar* me = self.get()) me->backPressAction.Invoke();
  };
  // A panel that pushes when it opens counts only while it is open: shut by some other way than
  // its close button, its entry is dropped when reached and the press goes on to the next one.
  if (registerOn == BackManager::States::Enable)
    BackManager::RegisterWhileOpen(action, object());
  else
    BackManager::RegisterMe(action, object());
}
