/*
 * Takes objects and their components through creation, the frame, destruction and scene changes.
 * Adopt puts a subtree in the tree, then RefreshLive settles for each component whether it is
 * live; a live one stands in updateList_, which the frame's passes walk, until SwitchOff takes it
 * out. Destruction has two halves: MarkDestroyed or Kill cuts the handles, and a teardown later
 * makes the last calls and frees the memory. Callbacks may change the world in the middle of a
 * walk, so lists are walked by index, removals leave holes or flags, and queues are moved out
 * before they are worked through.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace eng {
namespace {
World* g_current = nullptr;
const std::string kNoLayer;
}  // namespace

// Reads 0 without a world, where Time() aborts.
float GameClock() { return g_current ? g_current->time.time : 0.f; }
TimeState& Time() { return World::Current().time; }

// Worlds nest like a stack: the destructor puts previous_ back whatever is current by then, so the
// newest has to go first.
World::World() : previous_(g_current) {
  g_current = this;
  layers_ = {"Default"};
}

World::~World() {
  // Quitting: every component still gets its switched-off and destruction calls.
  while (!roots_.empty()) {
    // Teardown takes the root out of roots_, which ends the loop; roots_ is read afresh each round
    // because OnDestroy may add or remove roots.
    Object* r = roots_.back().get();
    Teardown(r);
  }
  sequences_.clear();
  timers_.clear();
  systems_.clear();
  while (!ownedSystems_.empty()) ownedSystems_.pop_back();  // newest first
  // Put back last, so that components' last calls and the destructors of owned systems still find
  // this world through Current().
  g_current = previous_;
}

std::vector<std::function<void(World&)>>& World::SetupHooks() {
  static std::vector<std::function<void(World&)>> hooks;
  return hooks;
}

void World::SetUp() {
  for (auto& h : SetupHooks()) h(*this);
}

World& World::Current() {
  // Engine code that may run outside a world (loading a file for a check, say) asks HasCurrent.
  if (!g_current) {
    std::fputs("World::Current() called with no world\n", stderr);
    std::abort();
  }
  return *g_current;
}
bool World::HasCurrent() { return g_current != nullptr; }

// Objects --------------------------------------------------------------------------------------

Object* World::CreateObject(std::string name, Object* parent) {
  return Adopt(std::make_unique<Object>(std::move(name)), parent);
}

Object* World::Adopt(std::unique_ptr<Object> subtree, Object* parent) {
  Object* root = subtree.get();
  root->parent_ = parent;
  treeOrderStale_ = true;
  if (parent)
    parent->children_.push_back(std::move(subtree));
  else
    roots_.push_back(std::move(subtree));
  if (root->inWorld_) return root;  // re-rooted, already live
  root->ForEachDescendant([](Object* o) { o->inWorld_ = true; });
  // Work out the active flags first, so creation code sees the final tree...
  std::vector<Object*> order;
  // Relies on parents coming before children, since each flag reads its parent's: an inactive root
  // makes its whole subtree inactive.
  root->ForEachDescendant([&](Object* o) {
    o->activeInHierarchy_ =
        o->activeSelf_ && !o->destroyQueued_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    order.push_back(o);
  });
  // ...then create every component of the subtree before anything starts.
  std::vector<Handle<Object>> handles(order.begin(), order.end());
  // Handles, because one component's Awake may destroy an object further down the list, which then
  // reads as none.
  for (auto& h : handles)
    if (Object* o = h.get())
      for (size_t i = 0; i < o->components_.size(); ++i) RefreshLive(o->components_[i].get());
  return root;
}

void World::OnComponentAttached(Component* c) { RefreshLive(c); }

// Brings a component in line with its flags, and changes nothing when they already agree. On an
// inactive object it gets no Awake yet; disabled on an active object it gets Awake but no
// OnEnable.
void World::RefreshLive(Component* c) {
  Object* o = c->object_;
  if (!c->IsAlive() || c->destroying_ || !o || !o->inWorld_) return;
  if (o->activeInHierarchy_ && !c->awake_) {
    c->awake_ = true;
    c->Awake();
    // Awake may destroy its own component, which must then not go live.
    if (!c->IsAlive()) return;
  }
  bool shouldLive = c->awake_ && c->enabled_ && o->activeInHierarchy_ && o->IsAlive();
  if (shouldLive && !c->live_) {
    c->live_ = true;
    c->updateIndex_ = static_cast<int32_t>(updateList_.size());
    updateList_.push_back(c);
    UpdateTracks(c, true);
    // Start waits for RunStarts, so it comes after OnEnable. started_ survives switching off and
    // on, so Start does not run again.
    if (!c->started_) pendingStarts_.push_back(c);
    c->OnEnable();
  } else if (!shouldLive) {
    SwitchOff(c);
  }
}

void World::OnObjectActivation(Object* o) {
  Handle<Object> h(o);
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    // An inactive object ends its components' sequences for good; switching it on again does not
    // resume them.
    if (!o->activeInHierarchy_) StopSequences(c);
    RefreshLive(c);
    // The callbacks may have destroyed the object, and its component list with it.
    if (!h) return;
  }
}

// The first ask for a type scans the live components once; later asks just find the track, which
// UpdateTracks keeps current.
const std::vector<Component*>& World::Track(const std::type_info& type,
                                            bool (*matches)(Component*)) {
  for (auto& t : tracks_)
    if (*t->type == type) return t->live;
  auto t = std::make_unique<TypeTrack>(TypeTrack{&type, matches, {}});
  for (Component* c : updateList_)
    if (c && matches(c)) t->live.push_back(c);
  tracks_.push_back(std::move(t));
  return tracks_.back()->live;
}

// A component stands in the track of each type it matches, so one asked for by its own type and by
// a base type is in both lists.
void World::UpdateTracks(Component* c, bool live) {
  for (auto& t : tracks_)
    if (t->matches(c)) {
      if (live)
        t->live.push_back(c);
      else
        std::erase(t->live, c);
    }
}

uint32_t World::TreeOrder(const Object* o) {
  if (treeOrderStale_) {
    uint32_t next = 0;
    // The count runs on across roots: a root with two children takes 0 to 2 and the next root 3. A
    // teardown needs no recount, as the numbers left are still in order.
    for (auto& r : roots_) r->ForEachDescendant([&](Object* d) { d->treeOrder_ = next++; });
    treeOrderStale_ = false;
  }
  return o && o->inWorld_ ? o->treeOrder_ : 0;
}

// Leaves a null instead of erasing, because a pass may be walking the list: erasing would shift
// the rest and make it skip a component.
void World::RemoveFromUpdateList(Component* c) {
  if (c->updateIndex_ >= 0) {
    updateList_[c->updateIndex_] = nullptr;
    c->updateIndex_ = -1;
    updateListHoles_ = true;
  }
}

// Closes the holes in order and renumbers: in [A, null, B], B moves from 2 to 1. Must not run
// while a pass walks the list.
void World::CompactUpdateList() {
  if (!updateListHoles_) return;
  size_t j = 0;
  for (size_t i = 0; i < updateList_.size(); ++i)
    if (Component* c = updateList_[i]) {
      c->updateIndex_ = static_cast<int32_t>(j);
      updateList_[j++] = c;
    }
  updateList_.resize(j);
  updateListHoles_ = false;
}

// From now on the subtree's handles read as none; the memory goes at its teardown.
void World::MarkDestroyed(Object* o) {
  o->ForEachDescendant([](Object* d) {
    d->destroyQueued_ = true;
    for (auto& c : d->components_) c->Kill();
    d->Kill();
  });
}

void World::SwitchOff(Component* c) {
  if (!c->live_) return;
  // Cleared before OnDisable, so a call that leads back here finds nothing left to do.
  c->live_ = false;
  RemoveFromUpdateList(c);
  UpdateTracks(c, false);
  c->OnDisable();
}

void World::Destroy(Object* o) {
  // The flag covers the subtree, so destroying a child after its parent does nothing. A child
  // destroyed first leaves both queued, which EndOfFrame sorts out.
  if (!o || o->destroyQueued_) return;
  MarkDestroyed(o);
  pendingObjectPtrs_.push_back(o);
}

void World::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  c->Kill();
  // live_ stays set until EndOfFrame, so OnDisable comes then and not here.
  pendingComponentPtrs_.push_back(c);
}

void World::DestroyImmediate(Object* o) {
  if (!o) return;
  // An object already queued may be torn down early: Teardown also takes it off the queue.
  if (!o->destroyQueued_) MarkDestroyed(o);
  Teardown(o);
}

void World::DontDestroyOnLoad(Object* o) {
  if (!o) return;
  if (o->parent_) o->SetParent(nullptr);  // only roots survive, as a whole
  o->dontDestroyOnLoad = true;
}

void World::TeardownComponent(Component* c) {
  SwitchOff(c);
  // A component that had no Awake gets no OnDestroy either.
  if (c->awake_) {
    c->awake_ = false;
    c->OnDestroy();
  }
  RemoveFromUpdateList(c);
  // Otherwise the queue would keep a pointer to freed memory.
  std::erase(pendingComponentPtrs_, c);
}

void World::Teardown(Object* o) {
  std::vector<Object*> subtree;
  o->ForEachDescendant([&](Object* d) { subtree.push_back(d); });
  // Switched off first (parents before children), then destroyed.
  for (Object* d : subtree)
    for (auto& c : d->components_) SwitchOff(c.get());
  for (Object* d : subtree) {
    std::erase(pendingObjectPtrs_, d);
    d->activeInHierarchy_ = false;
    for (auto& c : d->components_) TeardownComponent(c.get());
  }
  // Drop it from whoever owns it; the unique_ptr frees the subtree.
  auto& list = o->parent_ ? o->parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == o; });
  if (it != list.end()) {
    // Held past the erase, so the destructors run when the owner's list is whole again.
    std::unique_ptr<Object> dead = std::move(*it);
    list.erase(it);
  }
}

Object* World::Find(std::string_view path) const {
  // For "Car/Wheel", first is "Car": roots of that name are tried in turn, and the rest goes to
  // FindChild. A path therefore has to start at a root, while a plain name tries roots first and
  // then the whole tree.
  std::string_view first = path.substr(0, path.find('/'));
  for (auto& r : roots_)
    if (r->IsAlive() && r->activeInHierarchy_ && r->name == first) {
      if (first.size() == path.size()) return r.get();
      if (Object* o = r->FindChild(path.substr(first.size() + 1)); o && o->activeInHierarchy_)
        return o;
    }
  // A plain name matches any active object in the tree.
  if (path.find('/') == std::string_view::npos) {
    Object* found = nullptr;
    for (auto& r : roots_) {
      r->ForEachDescendant([&](Object* o) {
        if (!found && o->IsAlive() && o->activeInHierarchy_ && o->name == path) found = o;
      });
      if (found) return found;
    }
  }
  return nullptr;
}

Object* World::FindWithTag(std::string_view tag) const {
  auto all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (auto& r : roots_)
    r->ForEachDescendant([&](Object* o) {
      if (o->IsAlive() && o->activeInHierarchy_ && o->tag == tag) out.push_back(o);
    });
  return out;
}

// Layers ---------------------------------------------------------------------------------------

int World::LayerIndex(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return static_cast<int>(i);
  return -1;
}
const std::string& World::LayerName(int index) const {
  return index >= 0 && index < int(layers_.size()) ? layers_[index] : kNoLayer;
}
void World::SetLayers(std::vector<std::string> names) {
  layers_ = std::move(names);
  if (layers_.empty()) layers_.push_back("Default");
}

// Timers and sequences -------------------------------------------------------------------------

Component::TimerId World::AddTimer(Component* owner, std::function<void()> fn, float delay) {
  Component::TimerId id = ++nextId_;
  // Due on the scaled clock. A delay of 0 asked for in Update fires in the same frame; asked for
  // by a timer, in the next.
  timers_.push_back({id, owner, time.time + std::max(0.f, delay), std::move(fn)});
  return id;
}
void World::CancelTimer(Component::TimerId id) {
  for (auto& t : timers_)
    if (t.id == id) t.fn = nullptr;
}
void World::CancelTimers(Component* owner) {
  for (auto& t : timers_)
    if (t.owner.get() == owner) t.fn = nullptr;
}
bool World::HasTimers(const Component* owner) const {
  for (auto& t : timers_)
    if (t.fn && t.owner.get() == owner) return true;
  return false;
}

uint64_t World::AddSequence(Component* owner, Sequence seq) {
  if (!owner || !owner->live_ || seq.Done()) {
    if (owner)
      Console::Warn("sequence not started: " + owner->TypeName() + " on an inactive object");
    return 0;
  }
  uint64_t id = ++nextId_;
  sequences_.push_back({id, owner, std::move(seq), false});
  // Run up to its first wait straight away, as a sequence reads top to bottom.
  size_t index = sequences_.size() - 1;
  // Indexed again after this call, since the steps may start another sequence and reallocate
  // sequences_.
  sequences_[index].seq.Resume();
  if (sequences_[index].seq.Done()) sequences_[index].stopped = true;
  return id;
}
// Only sets a flag, so a sequence may stop itself while it runs; Frame destroys the coroutine
// later.
void World::StopSequence(uint64_t id) {
  for (auto& s : sequences_)
    if (s.id == id) s.stopped = true;
}
void World::StopSequences(Component* owner) {
  for (auto& s : sequences_)
    if (s.owner.get() == owner) s.stopped = true;
}

// Frame ----------------------------------------------------------------------------------------

void World::AddSystem(System* s) { systems_.push_back(s); }
void World::RemoveSystem(System* s) { std::erase(systems_, s); }

void World::RunStarts() {
  while (!pendingStarts_.empty()) {
    // A Start may bring more components to life; they gather in pendingStarts_ for the next batch,
    // and the loop ends when a batch adds none.
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    // One switched off meanwhile is dropped, and queued again when it comes back. One queued twice
    // by going off and on finds started_ set the second time.
    for (auto& h : batch)
      if (Component* c = h.get(); c && c->live_ && !c->started_) {
        c->started_ = true;
        c->Start();
      }
  }
}

// The size is read again each step. A new component appended during the pass is passed over until
// RunStarts has started it, but one that had started before and is switched back on is reached in
// this same pass.
template <class F>
void World::ForEachLive(F&& fn) {
  for (size_t i = 0; i < updateList_.size(); ++i)
    if (Component* c = updateList_[i]; c && c->started_ && c->IsAlive()) fn(c);
}

void World::Frame(float measured) {
  TimeState& t = time;
  // With the default limit a hitch of 0.5 s counts as 0.1 s; at time scale 0.5 the game clock then
  // moves 0.05 s.
  t.unscaledDeltaTime = std::clamp(measured, 0.f, t.maximumDeltaTime);
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.unscaledTime += t.unscaledDeltaTime;
  t.time += t.deltaTime;
  t.timeSinceLevelLoad += t.deltaTime;

  RunStarts();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeUpdate();

  // Fixed steps on scaled time; none at all while the game is paused.
  t.fixedAccumulator += t.deltaTime;
  int steps = 0;
  // With the defaults, a frame of 0.1 s holds six steps of 1/60 s: four run and the time of the
  // other two is dropped. A step length of 0 skips the loop, which could not end otherwise.
  while (t.fixedDeltaTime > 0 && t.fixedAccumulator >= t.fixedDeltaTime) {
    if (steps == t.maxFixedStepsPerFrame) {
      t.fixedAccumulator = 0;  // slow down rather than spiral
      break;
    }
    ForEachLive([](Component* c) { c->FixedUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(t.fixedDeltaTime);
    t.fixedAccumulator -= t.fixedDeltaTime;
    ++steps;
    // What a step creates gets its Start before the next step or Update.
    RunStarts();
  }

  ForEachLive([](Component* c) { c->Update(); });

  if (t.timeScale > 0) {
    // Deferred calls, earliest first.
    std::vector<size_t> due;
    for (size_t i = 0; i < timers_.size(); ++i)
      if (timers_[i].fn && timers_[i].due <= t.time) due.push_back(i);
    // Stable, so timers due at the same moment fire in the order they were added.
    std::stable_sort(due.begin(), due.end(),
                     [&](size_t a, size_t b) { return timers_[a].due < timers_[b].due; });
    for (size_t i : due) {
      Timer& tm = timers_[i];
      // An earlier call in this round may have cancelled it.
      if (!tm.fn) continue;
      // Moved out before the call: fn may add timers, which can reallocate timers_ and leave tm
      // dangling.
      auto fn = std::move(tm.fn);
      tm.fn = nullptr;
      // The owner only has to exist; a timer still fires while its owner is switched off.
      if (tm.owner) fn();
    }
    std::erase_if(timers_, [](const Timer& tm) { return !tm.fn || !tm.owner; });

    // n is fixed first: a sequence started during this loop has already run to its first wait and
    // gets its next turn in the next frame.
    for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
      SeqEntry& s = sequences_[i];
      if (s.stopped || !s.owner || s.seq.Done()) {
        s.stopped = true;
        continue;
      }
      if (s.seq.Ready(t.time)) {
        sequences_[i].seq.Resume();
        if (sequences_[i].seq.Done()) sequences_[i].stopped = true;
      }
    }
    std::erase_if(sequences_, [](const SeqEntry& s) { return s.stopped; });
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();

  ForEachLive([](Component* c) { c->LateUpdate(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterLateUpdate();

  EndOfFrame();
  ++t.frameCount;
}

void World::EndOfFrame() {
  // Destruction requested during the frame happens now, including any it causes.
  while (!pendingObjectPtrs_.empty() || !pendingComponentPtrs_.empty()) {
    // Taken whole, because OnDestroy may queue more while this batch is worked through; the outer
    // loop picks those up.
    auto comps = std::move(pendingComponentPtrs_);
    pendingComponentPtrs_.clear();
    for (Component* c : comps) {
      Object* o = c->object_;
      if (o && o->destroyQueued_) continue;  // goes with its object below
      TeardownComponent(c);
      auto& list = o->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; });
      if (it != list.end()) {
        std::unique_ptr<Component> dead = std::move(*it);
        list.erase(it);
      }
    }
    auto objs = std::move(pendingObjectPtrs_);
    pendingObjectPtrs_.clear();
    // An object whose ancestor is also going is torn down with that ancestor.
    std::vector<Object*> tops;
    for (Object* o : objs) {
      bool covered = false;
      // When parent and child are both queued, only the parent is torn down. It frees the child,
      // so a second teardown would touch freed memory.
      for (Object* p = o->parent_; p; p = p->parent_)
        if (p->destroyQueued_) covered = true;
      if (!covered) tops.push_back(o);
    }
    for (Object* o : tops) Teardown(o);
  }
  CompactUpdateList();

  if (hasPendingScene_) {
    // Cleared, and the scene copied, before loading: SwapScene calls EndOfFrame again, which would
    // otherwise load the same scene once more, and a callback may ask for another scene and
    // overwrite pendingScene_.
    hasPendingScene_ = false;
    SceneInfo next = pendingScene_;
    LoadSceneNow(next);
  }
}

// Scenes ---------------------------------------------------------------------------------------

void World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
    Console::Error("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  LoadScene(buildList_[buildIndex]);
}

void World::LoadScene(const SceneInfo& scene) {
  // Asked twice in a frame, the last scene wins.
  pendingScene_ = scene;
  hasPendingScene_ = true;
}

bool World::LoadSceneNow(const SceneInfo& scene, LoadErrors* errors) {
  std::vector<std::unique_ptr<Object>> built;
  LoadErrors problems;
  // Builds everything before the old scene is touched, so a failure costs nothing. With no builder
  // set, an empty scene is swapped in.
  if (builder_ && !builder_(scene, built, problems)) {
    Console::Error("scene \"" + scene.name + "\" was not loaded: " + Text(problems));
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
    return false;
  }
  SwapScene(std::move(built), scene);
  return true;
}

void World::SwapScene(std::vector<std::unique_ptr<Object>> built, const SceneInfo& scene) {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeSceneUnload();
  // Collected first, since DestroyImmediate erases from roots_.
  std::vector<Object*> doomed;
  for (auto& r : roots_)
    if (!r->dontDestroyOnLoad) doomed.push_back(r.get());
  for (Object* o : doomed) DestroyImmediate(o);
  EndOfFrame();  // whatever the unload destroyed goes too
  // Root by root: Awake in the first root cannot find the later ones yet.
  for (auto& r : built) Adopt(std::move(r));
  active_ = scene;
  time.timeSinceLevelLoad = 0;
  ++sceneChanges_;
  // Listeners see the new scene as active, but its Starts wait for the next RunStarts.
  activeSceneChanged.Invoke(scene.buildIndex, scene.name);
}

}  // namespace eng
