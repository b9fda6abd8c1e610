/*
 * Runs a level's physical puzzles: contacts and overlaps change small pieces of state, which set
 * off moves, pushes, breakage or wired event lists. Handlers pick their objects by tag, and
 * several mechanisms work in pairs: BlackHole moves the loads that BlackHoleObjects has gathered,
 * CementGenerator runs until its CementCollector is full, and the stone scripts raise a count that
 * StoneCounter polls each frame. Latches are set before events fire or objects are destroyed,
 * because a destroyed object stays until the end of the frame and can meet another contact first.
 */
#include "game/level/PuzzleMechanisms.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/machines/LoadingBar.h"

namespace {

// An empty tag matches nothing, so an unset tag field does not pick up untagged objects. A true
// result also means c.other is alive, which is why callers use it without a second null test.
bool Tagged(const eng::Contact& c, const std::string& tag) {
  eng::Object* other = c.other.get();
  return other && !tag.empty() && other->tag == tag;
}

// A copy of `t` at `at`, unrotated, as a root of the scene.
void Place(const TemplateRef& t, eng::Vec3 at) {
  // When nothing is instantiated the placement is skipped, so callers pass their templates without
  // checking them.
  if (eng::Object* o = t.Instantiate()) {
    o->position(at);
    o->rotation(0);
  }
}

}  // namespace

// --- Portal -------------------------------------------------------------------------------

BlackHoleObjects::BlackHoleObjects() { Instance = this; }
BlackHoleObjects::~BlackHoleObjects() {
  // Another instance may have taken over Instance by now; clearing it unconditionally would cut
  // that one off.
  if (Instance == this) Instance = nullptr;
}

void BlackHoleObjects::OnOverlapBegin(const eng::Contact& c) {
  if (!Tagged(c, holdableObjTag)) return;
  // Each load is held once, however often its overlap begins, so a single end event is enough to
  // drop it.
  for (auto& h : _holedObjectsTransform)
    if (h == c.other) return;
  _holedObjectsTransform.push_back(c.other);
}

void BlackHoleObjects::OnOverlapEnd(const eng::Contact& c) {
  if (!Tagged(c, holdableObjTag)) return;
  // Loads destroyed inside the zone are purged here too, as their own end event would fail the tag
  // test.
  std::erase_if(_holedObjectsTransform, [&](const auto& h) { return h == c.other || !h; });
}

void BlackHoleObjects::ShiftObjectsToBlackHoleOutput(eng::Vec3 position) {
  for (auto& h : _holedObjectsTransform)
    if (eng::Object* load = h.get()) load->position(position);  // destroyed loads read as none
}

void BlackHole::OnOverlapBegin(const eng::Contact& c) {
  if (!Tagged(c, teg)) return;
  eng::Object* out = blackHoleOutput.get();
  if (!out) return;
  eng::Object* child = c.other.get();
  // The immediate parent is moved, not the topmost one. With the body at x 5, its parent at 3 and
  // the exit at 20, the offset is 2, so the parent goes to 18 and the body arrives at 20.
  eng::Object* root = child->parent() ? child->parent() : child;
  eng::Vec3 exit = out->position();
  eng::Vec3 offset = child->position() - root->position();
  root->position(exit - offset);
  if (BlackHoleObjects* loads = BlackHoleObjects::Instance)
    loads->ShiftObjectsToBlackHoleOutput(exit + objOffset);
  eng::Report::Append("portalArrivals",
                      {{"object", child->Path()}, {"x", child->position().x}, {"exitX", exit.x}});
  eng::Console::Log("portal: " + root->name + " moved to the exit");
}

// --- Bomb ---------------------------------------------------------------------------------

void BombDestroy::OnOverlapBegin(const eng::Contact& c) {
  if (Tagged(c, "BombRange")) _inRange = true;
}
void BombDestroy::OnOverlapEnd(const eng::Contact& c) {
  if (Tagged(c, "BombRange")) _inRange = false;
}

void BombDestroy::DestroyBomb() {
  if (_destroyed) return;
  // Set before the event list runs, so a handler that calls DestroyBomb again returns at once.
  _destroyed = true;
  eng::Vec3 at = object()->position();
  Place(bombDestructTemplate, at);
  Place(effect, at);
  if (_inRange) onDestroyInRange.Invoke();
  eng::Report::Append("bombs", {{"inRange", _inRange}});
  eng::world().Destroy(object());
}

// --- Cement -------------------------------------------------------------------------------

void CementGenerator::StartCement() {
  if (_running) return;  // one spout only
  _running = true;
  StartSequence(Spout());
}

eng::Sequence CementGenerator::Spout() {
  // Without a collector this condition stays true and the spout has no end of its own.
  while (!(collector && collector->IsFull())) {
    if (eng::Object* drop = cementDrop.Instantiate(object())) {
      ++_made;
      // The delayed call holds a handle rather than the pointer, since the drop may be gone before
      // its lifetime is up.
      eng::Handle<eng::Object> h(drop);
      Invoke(
          [h] {
            if (eng::Object* d = h.get()) eng::world().Destroy(d);
          },
          dropLifetime);
    }
    co_await eng::Wait{waitInstantiate};
  }
  _running = false;
  eng::Console::Log("cement: tank full, spout stopped after " + std::to_string(_made) + " drops");
}

void CementCollector::Start() { minY = object()->localScale().y; }

void CementCollector::OnOverlapBegin(const eng::Contact& c) {
  if (!Tagged(c, "CementDrop") || maxCementDrops < 1 || !isActive) return;
  // Drops beyond the limit are ignored, so the count stops at maxCementDrops and onFull fires on
  // the one drop that reaches it.
  if (_currentDrops >= maxCementDrops) return;
  ++_currentDrops;
  eng::Report::Set("cementDrops", _currentDrops);
  if (_currentDrops < maxCementDrops) return;
  onFull.Invoke();
  if (convertTrigger)
    if (auto* box = GetComponent<eng::BoxCollider2D>()) box->isTrigger(false);
  eng::Report::Set("cementTankSolid", convertTrigger);
  eng::Console::Log("cement: tank full");
}

void CementCollector::Update() {
  if (maxCementDrops < 1) return;
  float target = maxYAxis * float(_currentDrops) / float(maxCementDrops);
  // Also keeps the clamp below valid, which needs its lower bound not to exceed the upper one.
  if (target <= minY) return;
  eng::Vec3 s = object()->localScale();
  // The surface rises by a share of the target each frame. With maxYAxis 2 and 4 of 10 drops the
  // target is 0.8; at upSpeed 0.3 a tank starting at 0.1 goes to 0.34, 0.58, then stops at 0.8.
  float y = std::clamp(s.y + target * upSpeed, minY, target);
  if (y != s.y) object()->localScale({s.x, y, s.z});
}

// --- Breakable object ---------------------------------------------------------------------

void DestructObject::OnContactBegin(const eng::Contact& c) {
  if (_broken || !Tagged(c, "Destructer")) return;
  float m = c.relativeVelocity.Length();
  if (m < neglectMagnitude) return;
  // With the default values a hit at 3 m/s costs 7.5 of 10 health, and a following one at 1 m/s
  // takes the remaining 2.5 and breaks the object.
  health -= m * decreaseIntensity;
  if (health <= 0) health = 0;
  if (LoadingBar* bar = loadingBar.get()) bar->percentage = health;
  eng::Report::Append("destructHealth", health);
  if (health > 0) return;
  _broken = true;  // once, however many contacts this frame brings
  onLow.Invoke();
  eng::Report::Append("destructLow", object()->name);
  Place(destructTemplate, object()->position());
  eng::world().Destroy(object());
}

// --- Spring trap --------------------------------------------------------------------------

void SpringTrap::OnOverlapBegin(const eng::Contact& c) {
  if (!Tagged(c, detectableTag)) return;
  // The collider may sit on a child of the moving body, so the search climbs to the nearest
  // Rigidbody2D and pushes that one alone. An upForce of (0.1, 0.5) becomes a push of (-300,
  // 5000).
  for (eng::Object* o = c.other.get(); o; o = o->parent())
    if (auto* body = o->GetComponent<eng::Rigidbody2D>()) {
      body->AddForce(Push(upForce));
      break;
    }
  if (auto* animator = GetComponent<eng::Animator>()) animator->SetBool("Run", true);
  eng::Report::Append("springPushes", {Push(upForce).x, Push(upForce).y});
}

void SpringTrap::OnOverlapEnd(const eng::Contact&) {
  if (auto* animator = GetComponent<eng::Animator>()) animator->SetBool("Run", false);
}

// --- Stones -------------------------------------------------------------------------------

StoneCounter::StoneCounter() { Instance = this; }
StoneCounter::~StoneCounter() {
  if (Instance == this) Instance = nullptr;
}

void StoneCounter::Update() {
  // Tested with >= because several stones can arrive between two frames. The latch is not reset
  // when the count falls again, so the event runs once.
  if (stones >= invokeAfterCount && _functionNotRun) {
    _functionNotRun = false;
    function.Invoke();
    eng::Report::Set("stoneCounterRan", stones);
    eng::Console::Log("stones counted: " + std::to_string(stones));
  }
}

void StoneCounterIncrement::Start() { _stoneCounter = StoneCounter::Instance; }

void StoneCounterIncrement::OnOverlapBegin(const eng::Contact& c) {
  if (!Tagged(c, "stoneCounter")) return;
  if (StoneCounter* counter = _stoneCounter.get()) ++counter->stones;
}

void StoneCounterIncrement::OnOverlapEnd(const eng::Contact& c) {
  if (!Tagged(c, "stoneCounter")) return;
  if (StoneCounter* counter = _stoneCounter.get(); counter && counter->decrementOnLeaveTrig)
    --counter->stones;
}

void StoneRoller::Start() { _stoneCounter = StoneCounter::Instance; }

void StoneRoller::OnContactBegin(const eng::Contact& c) {
  if (!Tagged(c, "StoneRoller")) return;
  std::erase_if(_removed, [](const auto& h) { return !h; });
  for (auto& h : _removed)
    if (h == c.other) return;  // already counted; it goes at the end of the frame
  eng::Object* stone = c.other.get();
  eng::Vec3 s = stone->localScale();
  stone->localScale({s.x, s.y - kFlatten, s.z});
  // Tests the height from before this contact's flattening. A stone 0.1 high goes to 0.03, then to
  // -0.04, and is counted and removed on the third contact.
  if (s.y > 0) return;
  if (StoneCounter* counter = _stoneCounter.get()) ++counter->stones;
  _removed.push_back(c.other);
  eng::world().Destroy(stone);
}

// --- Wall and magnet holder ----------------------------------------------------------------

void WallDestroyer::DestroyWall() {
  if (_destroyed) return;
  _destroyed = true;
  int pieces = 0;
  for (auto& child : object()->children()) {
    // Children already destroyed can still be in the list; they get no replacement and are not
    // counted as pieces.
    if (child->IsDestroyed()) continue;
    Place(destructTemplate, child->position());
    eng::world().Destroy(child.get());
    ++pieces;
  }
  eng::Report::Set("wallPieces", pieces);
}

void ContainerMagnet::OnOverlapBegin(const eng::Contact& c) {
  if (!Tagged(c, "Magnet")) return;
  eng::Object* holder = _transform.get();
  if (!holder) return;
  c.other->position(holder->position());
  eng::Report::Append("magnetHeld", {holder->position().x, holder->position().y});
  eng::Console::Log("Detect Object");
}
