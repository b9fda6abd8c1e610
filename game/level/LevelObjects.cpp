/*
 * Turns contacts, overlaps, frame updates and presses into runs of the event lists wired in the
 * level data. The components work independently, but the objects loop also publishes its length
 * through LevelLinks, where the gold goal reads it. Actions may destroy objects, so bodies are
 * held by handle and looked up again before use. Fire-once components set their flag before they
 * run their actions.
 */
#include "game/level/LevelObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/Tintable.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/level/LevelLinks.h"

// CollisionDetecter ---------------------------------------------------------------------------

void CollisionDetecter::Relay(const eng::Contact& c, eng::EventList& first,
                              eng::EventList& second) {
  // Stored before the tags are compared, so it also names a body that matches none of them.
  collidedObjTransform = c.other;
  for (const std::string& tag : tags) {
    eng::Object* other = c.other.get();
    // An action may have destroyed the other body: the rest of the entries have nothing to match.
    if (!other || other->tag != tag) continue;
    // Both get the other object: a plain list's entries carry their own arguments, and one
    // wired as taking the event's argument still finds an object there rather than nothing.
    eng::Value arg = c.other;
    first.Invoke(arg);
    second.Invoke(arg);
  }
}

void CollisionDetecter::OnContactBegin(const eng::Contact& c) {
  Relay(c, onContactBegin, onContactBeginWith);
}
void CollisionDetecter::OnContactEnd(const eng::Contact& c) {
  Relay(c, onContactEndWith, onContactEnd);
}
void CollisionDetecter::OnOverlapBegin(const eng::Contact& c) {
  Relay(c, onOverlapBeginWith, onOverlapBegin);
}
void CollisionDetecter::OnOverlapEnd(const eng::Contact& c) {
  Relay(c, onOverlapEndWith, onOverlapEnd);
}

// ActionOnZoneEnter ---------------------------------------------------------------------------

void ActionOnZoneEnter::OnOverlapBegin(const eng::Contact& c) {
  for (SnackbarMessageController::Tag tag : tags) {
    // Looked up again for each tag, since onEnter may have destroyed the body on the previous
    // pass; the remaining tags are then dropped.
    eng::Object* other = c.other.get();
    if (!other) return;
    if (other->tag == SnackbarMessageController::TagName(tag)) onEnter.Invoke();
  }
}

// ObjectDetection -----------------------------------------------------------------------------

void ObjectDetection::OnOverlapBegin(const eng::Contact& c) {
  eng::Object* other = c.other.get();
  // Leaving the trigger does not clear this, so a body that entered once can still fit later. A
  // newer match replaces it.
  if (other && other->tag == tagName) _objToDetect = other;
}

void ObjectDetection::Update() {
  // IsSet stays true for a body that was remembered and then destroyed, which is how the lookup
  // below tells that case from having no body yet.
  if (!_funcNotRun || !_objToDetect.IsSet()) return;
  eng::Object* obj = _objToDetect.get();
  if (!obj) {
    _objToDetect.reset();  // destroyed before it was brought into place
    return;
  }
  eng::Vec3 a = obj->position(), b = object()->position();
  // The sum of the axis distances is larger than the straight line for diagonal offsets: 0.3 and
  // 0.4 give 0.7, not 0.5, so a tolerance of 0.6 would not fire.
  float d = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
  if (d > tolerance) return;
  _funcNotRun = false;
  eng::Console::Log("detector " + object()->name + " fits " + obj->name);
  onObjectFit.Invoke();
}

// ObjectsLoop ---------------------------------------------------------------------------------

void ObjectsLoop::Awake() {
  Instance = this;
  // Captures nothing and reads Instance at each call, so the link follows the current loop and
  // gives none when there is none.
  LevelLinks::objectsLoopLength = []() -> std::optional<int> {
    if (!Instance) return std::nullopt;
    return Instance->ListLength();
  };
}

void ObjectsLoop::OnDestroy() {
  // A loop that a newer one has replaced must leave the newer one's Instance and link in place.
  if (Instance != this) return;
  Instance = nullptr;
  LevelLinks::objectsLoopLength = nullptr;
}

void ObjectsLoop::AddObjectToList(eng::Object* obj) {
  if (!obj) return;
  // Kept once: a gold piece that enters twice must not count twice and end the level early.
  for (const auto& h : listOfObjects)
    if (h == obj) return;
  listOfObjects.push_back(obj);
  eng::Console::Log("objects loop adds " + obj->name + ", " + std::to_string(ListLength()) +
                    " in the list");
  eng::Report::Set("objectsLoopLength", ListLength());
}

void ObjectsLoop::LoopObjects() {
  auto copy = listOfObjects;
  // Each handle is tested when its turn comes, so an object destroyed by an earlier action is
  // skipped.
  for (const auto& h : copy)
    if (h) inLoop.Invoke(eng::Value{h});
}

void ObjectsLoop::DisableGo(eng::Object* obj) {
  if (obj) obj->SetActive(false);
}

void ObjectsLoop::EnableGo(eng::Object* obj) {
  if (obj) obj->SetActive(true);
}

int ObjectsLoop::ListLength() const {
  // Handles of destroyed objects stay in the list but are not counted: five entries with two
  // destroyed give 3.
  return int(std::count_if(listOfObjects.begin(), listOfObjects.end(),
                           [](const eng::Handle<eng::Object>& h) { return bool(h); }));
}

// Destroyer -----------------------------------------------------------------------------------

void Destroyer::Start() {
  if (waitTime > 0) Invoke([this] { eng::World::Current().Destroy(object()); }, waitTime);
}

void Destroyer::DestroyAObject(eng::Object* obj) {
  if (obj) eng::World::Current().Destroy(obj);
}

void Destroyer::DeActiveObj(eng::Object* obj) {
  if (obj) obj->SetActive(false);
}

void Destroyer::ActiveObj(eng::Object* obj) {
  if (obj) obj->SetActive(true);
}

// ObjectBlinking ------------------------------------------------------------------------------

void ObjectBlinking::Start() {
  // Takes the first component that can be tinted and keeps its colour as the base for every blink.
  // Without one, no sequence starts.
  for (auto& c : object()->components())
    if (auto* t = dynamic_cast<eng::Tintable*>(c.get())) {
      _getSpriteComponent = c.get();
      _color = t->GetColor();
      break;
    }
  if (_getSpriteComponent) StartSequence(Blink());
}

void ObjectBlinking::Apply(float alpha) {
  // Only alpha changes; red, green and blue stay as read at start, so a colour set elsewhere in
  // the meantime is overwritten at the next blink.
  _color.a = alpha;
  if (auto* t = dynamic_cast<eng::Tintable*>(_getSpriteComponent.get())) t->SetColor(_color);
}

eng::Sequence ObjectBlinking::Blink() {
  // Each wait suspends the sequence, so the endless loop does not hold up the frame. With the
  // defaults a full cycle takes one second: half at 0.8, half at 0.5.
  for (;;) {
    Apply(maxAlpha);
    co_await eng::Wait{waitToMin};
    Apply(minAlpha);
    co_await eng::Wait{waitToMax};
  }
}

// OnPressScript -------------------------------------------------------------------------------

void OnPressScript::OnPress(const eng::Press&) {
  eng::Console::Log("pressed " + object()->name);
  function.Invoke();
}

// WalkThroughSkip -----------------------------------------------------------------------------

void WalkThroughSkip::Update() {
  if (_invoked) return;
  // The mouse counts as touch 0, so a click is a single touch too.
  const auto& touches = eng::Input::Touches();
  // A finger already down when this starts is not in its Began phase and does not count. Neither
  // does a tap made while another finger is held, as there are then two touches.
  if (touches.size() != 1 || touches[0].phase != eng::Touch::Phase::Began) return;
  _invoked = true;
  eng::Console::Log("walk-through " + object()->name + " closed by the first tap");
  onTouchScreen.Invoke();
}
