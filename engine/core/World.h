#pragma once
// The world: the scene's root objects, the frame, the systems, timers and scene loading.
//
// Rules:
// - One world is current at a time (World::Current()): the newest one made, until it goes and
//   the one before it is current again. Code that needs a world and may run without one asks
//   HasCurrent() first.
// - The frame (Frame): pending Starts; systems' BeforeUpdate; per fixed step FixedUpdate then
//   systems' FixedStep; Update; due timers and sequences (not while paused); systems'
//   AfterUpdate; LateUpdate; systems' AfterLateUpdate; then the end of the frame.
// - Destroy() is deferred: the handles of what is going read as none at once, but the objects
//   stay in memory, their components switched off, until the end of the frame, when they are
//   torn down (OnDisable, OnDestroy), children with their parents. DestroyImmediate does it now.
// - LoadScene() is deferred the same way and happens after the frame's destruction; objects
//   marked DontDestroyOnLoad survive it. LoadSceneNow() is for start-up and tests.
// - Systems are the engine modules that take part in the frame (physics, render, interface);
//   SetupHooks add them to every world set up.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/LoadError.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace eng {

// Engine modules that take part in the frame (physics, cameras, ...) register as systems.
class System {
 public:
  virtual ~System() = default;
  virtual void BeforeUpdate() {}           // start of the frame, after Start: input goes here
  virtual void FixedStep(float /*dt*/) {}  // after the components' FixedUpdate
  virtual void AfterUpdate() {}            // after Update and the timers
  virtual void AfterLateUpdate() {}        // after LateUpdate, before drawing
  virtual void BeforeSceneUnload() {}
};

struct SceneInfo {
  int buildIndex = -1;
  std::string name;
  std::string file;   // path relative to the content folder, or absolute
  bool built = true;  // false: not made yet, so it plays as the build list's placeholder
};

// Builds a scene's objects (not yet in the world). Returns false, with the problems added to
// `errors`, on bad data.
using SceneBuilder = std::function<bool(
    const SceneInfo&, std::vector<std::unique_ptr<Object>>& roots, LoadErrors& errors)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  static World& Current();
  static bool HasCurrent();

  TimeState time;

  // Objects ---------------------------------------------------------------------------------
  // A new active root object (or child of parent) in the world.
  Object* CreateObject(std::string name, Object* parent = nullptr);
  // Puts a built subtree into the world under parent (or as a root) and runs creation for it.
  Object* Adopt(std::unique_ptr<Object> subtree, Object* parent = nullptr);
  void Destroy(Object* o);     // at the end of the frame
  void Destroy(Component* c);  // at the end of the frame
  void DestroyImmediate(Object* o);
  void DontDestroyOnLoad(Object* o);
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

  Object* Find(std::string_view nameOrPath) const;  // active objects only
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (r->IsAlive())
        if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_)
      if (r->IsAlive()) r->GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }

  // The live (active and enabled) components of a type and its subtypes, kept up to date as
  // they switch on and off, so systems need not walk the whole scene every frame. Order: the
  // order they came live in. A view of the world's own list, made without allocating: a
  // component destroyed since is skipped at once, one switched off or on while walking the view
  // is seen or missed from that point on (never twice), so keep no view across frames.
  template <class T>
  class LiveView {
   public:
    explicit LiveView(const std::vector<Component*>& list) : list_(&list) {}
    struct End {};
    class Iterator {
     public:
      Iterator(const std::vector<Component*>* list, size_t i) : list_(list), i_(i) { Skip(); }
      T* operator*() const { return static_cast<T*>((*list_)[i_]); }
      Iterator& operator++() {
        ++i_;
        Skip();
        return *this;
      }
      bool operator==(End) const { return i_ >= list_->size(); }

     private:
      void Skip() {
        while (i_ < list_->size() && !(*list_)[i_]->IsAlive()) ++i_;
      }
      const std::vector<Component*>* list_;
      size_t i_;
    };
    Iterator begin() const { return Iterator(list_, 0); }
    End end() const { return {}; }
    size_t size() const {
      size_t n = 0;
      for (Component* c : *list_) n += c->IsAlive();
      return n;
    }
    bool empty() const { return begin() == end(); }
    T* operator[](size_t n) const {
      auto it = begin();
      while (n--) ++it;
      return *it;
    }

   private:
    const std::vector<Component*>* list_;
  };
  template <class T>
  LiveView<T> Live() {
    return LiveView<T>(
        Track(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
  }

  // Where an object stands in the whole tree, depth first (parents before children, earlier
  // siblings first, roots in their order): a number to sort by, recounted on the first ask after
  // the tree's shape changed. Objects outside the world read 0.
  uint32_t TreeOrder(const Object* o);
  void TreeChanged() { treeOrderStale_ = true; }

  // Layers -----------------------------------------------------------------------------------
  int LayerIndex(std::string_view name) const;  // -1 when unknown
  const std::string& LayerName(int index) const;
  void SetLayers(std::vector<std::string> names);
  const std::vector<std::string>& layers() const { return layers_; }

  // Frame ------------------------------------------------------------------------------------
  void Frame(float measuredDeltaTime);
  void AddSystem(System* s);
  void RemoveSystem(System* s);
  // A system the world owns and frees after the last object is gone.
  template <class S>
  S* AddOwnedSystem(std::unique_ptr<S> s) {
    S* raw = s.get();
    ownedSystems_.push_back(std::move(s));
    AddSystem(raw);
    return raw;
  }
  template <class S>
  S* GetSystem() const {
    for (auto* s : systems_)
      if (auto* t = dynamic_cast<S*>(s)) return t;
    return nullptr;
  }
  // Modules hook in here to set up their systems for every new world (see SetUp).
  static std::vector<std::function<void(World&)>>& SetupHooks();
  void SetUp();

  // Scenes -----------------------------------------------------------------------------------
  void SetBuildList(std::vector<SceneInfo> scenes) { buildList_ = std::move(scenes); }
  const std::vector<SceneInfo>& buildList() const { return buildList_; }
  void SetSceneBuilder(SceneBuilder b) { builder_ = std::move(b); }
  void LoadScene(int buildIndex);          // at the end of the frame
  void LoadScene(const SceneInfo& scene);  // a scene outside the build list, e.g. a file
  // Between frames (start-up, tests). A scene that does not build leaves the current one, prints
  // its problems and, given `errors`, adds them there.
  bool LoadSceneNow(const SceneInfo& scene, LoadErrors* errors = nullptr);
  const SceneInfo& activeScene() const { return active_; }
  Event<int, const std::string&> activeSceneChanged;
  int sceneChanges() const { return sceneChanges_; }

  // Used by components -------------------------------------------------------------------------
  Component::TimerId AddTimer(Component* owner, std::function<void()> fn, float delay);
  void CancelTimer(Component::TimerId id);
  void CancelTimers(Component* owner);
  bool HasTimers(const Component* owner) const;
  uint64_t AddSequence(Component* owner, Sequence seq);
  void StopSequence(uint64_t id);
  void StopSequences(Component* owner);

  // Lifecycle plumbing (Object and Component call these).
  void OnComponentAttached(Component* c);
  void RefreshLive(Component* c);
  void OnObjectActivation(Object* o);
  size_t liveComponentCount() const { return updateList_.size(); }

 private:
  void RunStarts();
  void RunFixedUpdates();
  template <class F>
  void ForEachLive(F&& fn);
  void EndOfFrame();
  void Teardown(Object* o);
  void MarkDestroyed(Object* o);
  void SwitchOff(Component* c);  // OnDisable, once, for a live component
  void TeardownComponent(Component* c);
  void RemoveFromUpdateList(Component* c);
  void CompactUpdateList();
  const std::vector<Component*>& Track(const std::type_info& type, bool (*matches)(Component*));
  void UpdateTracks(Component* c, bool live);
  struct TypeTrack {
    const std::type_info* type;
    bool (*matches)(Component*);
    std::vector<Component*> live;
  };
  // Each list stays where it is as types are added, so a view outlives a new type's first ask.
  std::vector<std::unique_ptr<TypeTrack>> tracks_;
  bool treeOrderStale_ = true;
  void SwapScene(std::vector<std::unique_ptr<Object>> roots, const SceneInfo& scene);

  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<Component*> updateList_;
  bool updateListHoles_ = false;
  std::vector<Handle<Component>> pendingStarts_;
  // Destruction queues hold raw pointers: their handles already read as none, but the
  // objects stay in memory until the end of the frame.
  std::vector<Object*> pendingObjectPtrs_;
  std::vector<Component*> pendingComponentPtrs_;
  std::vector<System*> systems_;
  std::vector<std::unique_ptr<System>> ownedSystems_;
  std::vector<std::string> layers_;

  struct Timer {
    Component::TimerId id;
    Handle<Component> owner;
    float due;
    std::function<void()> fn;
  };
  std::vector<Timer> timers_;
  struct SeqEntry {
    uint64_t id;
    Handle<Component> owner;
    Sequence seq;
    bool stopped = false;
  };
  std::vector<SeqEntry> sequences_;
  uint64_t nextId_ = 0;

  std::vector<SceneInfo> buildList_;
  SceneBuilder builder_;
  SceneInfo active_;
  bool hasPendingScene_ = false;
  SceneInfo pendingScene_;
  int sceneChanges_ = 0;
  World* previous_ = nullptr;
};

inline World& world() { return World::Current(); }

}  // namespace eng
