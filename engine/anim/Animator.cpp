/*
 * Plays an AnimatorController on an object: parameters and transitions choose the state, and the
 * state's clip fires events and drives properties of the object and its children. Awake loads the
 * controller if none was set, and OnEnable joins the AnimSystem, which then calls Tick. A tick
 * takes at most one transition, moves the clip time, fires the events passed and lets Apply write
 * the pose. Events can call back into the animator, so Enter raises entries_ and the running code
 * compares it to notice that a state was entered meanwhile.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Tintable.h"
#include "engine/data/Registry.h"

namespace eng {

using AC = AnimatorController;

namespace {

// Absorbs the rounding of summed float steps. It is used in seconds at a clip's end and as a
// fraction of the clip's length for exit times.
constexpr float kEndSlack = 1e-5f;

const char* TypeWord(AC::ParamType t) {
  switch (t) {
    case AC::ParamType::Bool:
      return "bool";
    case AC::ParamType::Float:
      return "float";
    case AC::ParamType::Int:
      return "int";
    case AC::ParamType::Trigger:
      return "trigger";
  }
  return "?";
}

// Takes the first live match in component order. With none the result is null, and Apply skips the
// colour or alpha track.
Tintable* FindTintable(Object& o) {
  for (auto& c : o.components())
    if (c->IsAlive())
      if (auto* t = dynamic_cast<Tintable*>(c.get())) return t;
  return nullptr;
}

// The value of a track at time t: linear between keys, held before the first and after the last.
void Sample(const AC::Track& track, float t, float out[4]) {
  // Needs at least one key, and keys sorted by time. Only a Color track fills all four outputs;
  // the others set out[0] alone.
  const auto& keys = track.keys;
  size_t n = track.property == AC::Property::Color ? 4 : 1;
  if (t <= keys.front().time || keys.size() == 1) {
    std::copy(keys.front().v, keys.front().v + n, out);
    return;
  }
  if (t >= keys.back().time) {
    std::copy(keys.back().v, keys.back().v + n, out);
    return;
  }
  // The checks above leave t strictly between the first and last key, so the search stops by the
  // last key at the latest. With keys at 0, 0.5 and 1 and t = 0.6, i ends at 2 and k is 0.1 / 0.5
  // = 0.2, so values 10 and 20 give 12.
  size_t i = 1;
  while (keys[i].time < t) ++i;
  const AC::Key& a = keys[i - 1];
  const AC::Key& b = keys[i];
  if (track.property == AC::Property::Active) {  // on or off: no in-between
    out[0] = b.time <= t ? b.v[0] : a.v[0];
    return;
  }
  float span = b.time - a.time;
  float k = span > 0 ? (t - a.time) / span : 1.f;
  for (size_t c = 0; c < n; ++c) out[c] = a.v[c] + (b.v[c] - a.v[c]) * k;
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs, so ids may be kept in statics.
  uint32_t h = 2166136261u;
  for (char c : name) {
    // The cast keeps characters above 127 from being sign-extended, so the hash is the same
    // whether char is signed or not.
    h ^= uint8_t(c);
    h *= 16777619u;
  }
  // Large hashes come out as negative ints, so the sign of an id says nothing about whether the
  // parameter exists.
  return int(h);
}

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
  // The key alone decides whether a message is a repeat, for this animator only. This keeps a
  // mistake met every frame from flooding the log.
  if (!warned_.insert(key).second) return;
  std::string where = object() ? object()->Path() : std::string("?");
  Console::Warn("Animator on " + where + ": " + message);
}

// Parameters ----------------------------------------------------------------------------------

const Animator::Param* Animator::FindParam(int id, AC::ParamType type, const char* what) const {
  int i = data_ ? data_->FindParameter(id) : -1;
  if (i < 0) {
    WarnOnce("param" + std::to_string(id),
             std::string(what) + ": no such parameter in " +
                 (data_ ? data_->file : std::string("its (missing) controller")));
    return nullptr;
  }
  const auto& p = data_->parameters[size_t(i)];
  if (p.type != type) {
    WarnOnce("type" + std::to_string(id), std::string(what) + ": parameter \"" + p.name +
                                              "\" is a " + TypeWord(p.type) + ", not a " +
                                              TypeWord(type));
    return nullptr;
  }
  // The index found in the controller's list also fits params_, because Reset fills it in the same
  // order.
  return &params_[size_t(i)];
}

Animator::Param* Animator::FindParam(int id, AC::ParamType type, const char* what) {
  // Without as_const this overload would call itself without end.
  return const_cast<Param*>(std::as_const(*this).FindParam(id, type, what));
}

void Animator::SetBool(int id, bool value) {
  if (auto* p = FindParam(id, AC::ParamType::Bool, "SetBool")) p->flag = value;
}
bool Animator::GetBool(int id) const {
  auto* p = FindParam(id, AC::ParamType::Bool, "GetBool");
  return p && p->flag;
}
void Animator::SetFloat(int id, float value) {
  if (auto* p = FindParam(id, AC::ParamType::Float, "SetFloat")) p->number = value;
}
float Animator::GetFloat(int id) const {
  auto* p = FindParam(id, AC::ParamType::Float, "GetFloat");
  return p ? p->number : 0.f;
}
void Animator::SetInteger(int id, int value) {
  // Integers share the float field, so they are exact only up to 16777216; 16777217 reads back as
  // 16777216.
  if (auto* p = FindParam(id, AC::ParamType::Int, "SetInteger")) p->number = float(value);
}
int Animator::GetInteger(int id) const {
  auto* p = FindParam(id, AC::ParamType::Int, "GetInteger");
  return p ? int(p->number) : 0;
}
void Animator::SetTrigger(int id) {
  // Stays set across frames until a transition that tests it is taken, or until ResetTrigger or
  // Reset clears it.
  if (auto* p = FindParam(id, AC::ParamType::Trigger, "SetTrigger")) p->flag = true;
}
void Animator::ResetTrigger(int id) {
  if (auto* p = FindParam(id, AC::ParamType::Trigger, "ResetTrigger")) p->flag = false;
}
bool Animator::HasParameter(std::string_view name) const {
  return data_ && data_->FindParameter(StringToHash(name)) >= 0;
}

// States --------------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  // Stored first, because Reset sizes its tables from data_. A null controller leaves state_ at
  // -1, and Tick and Apply then do nothing.
  data_ = std::move(c);
  Reset();
}

void Animator::Reset() {
  params_.clear();
  targets_.clear();
  state_ = -1;
  if (!data_) return;
  // Triggers start unset whatever the controller file gives as their default.
  for (auto& p : data_->parameters)
    params_.push_back({p.number, p.type == AC::ParamType::Trigger ? false : p.flag});
  // One target slot per track of each clip, so TrackTarget can remember the child it found.
  targets_.resize(data_->clips.size());
  for (size_t i = 0; i < data_->clips.size(); ++i)
    targets_[i].resize(data_->clips[i].tracks.size());
  Enter(data_->defaultState);
}

void Animator::Enter(int state) {
  state_ = state;
  // stateTime_ wraps when a clip loops, while totalTime_ keeps growing until the next entry.
  stateTime_ = 0;
  totalTime_ = 0;
  fresh_ = true;
  // Counts re-entry of the same state too, which comparing state_ would miss.
  ++entries_;
}

void Animator::Play(std::string_view state) {
  int s = data_ ? data_->FindState(state) : -1;
  if (s < 0)
    return WarnOnce("state:" + std::string(state), "Play: no state \"" + std::string(state) + "\"");
  Enter(s);
  // Shows the new pose at once, but events at time 0 wait for the next Tick.
  Apply();
}

std::string Animator::currentState() const {
  return data_ && state_ >= 0 ? data_->states[size_t(state_)].name : std::string();
}

bool Animator::IsInState(std::string_view state) const { return currentState() == state; }

float Animator::normalizedTime() const {
  if (!data_ || state_ < 0) return 0;
  int clip = data_->states[size_t(state_)].clip;
  float length = clip >= 0 ? data_->clips[size_t(clip)].length : 0.f;
  if (length <= 0) return fresh_ ? 0.f : 1.f;  // an empty state is over once it has run
  // Not limited to 1: a 0.5 s clip that has run for 1.25 s gives 2.5.
  return totalTime_ / length;
}

bool Animator::Holds(const AC::Transition& t) const {
  // A from of -1 means any state. Without this check such a transition would restart its own
  // target on every tick while its conditions hold.
  if (t.from == -1 && t.to == state_ && !t.toSelf) return false;
  if (t.from != -1 && t.from != state_) return false;
  // The time counts on over loops, so an exit time of 0.5 holds from halfway through the first
  // pass onwards, not just once per pass.
  if (t.hasExitTime && normalizedTime() < t.exitTime - kEndSlack) return false;
  // All conditions must hold; a transition with none passes here.
  for (auto& c : t.conditions) {
    const Param& p = params_[size_t(c.parameter)];
    bool ok = false;
    switch (c.test) {
      case AC::Condition::Test::IsTrue:
        ok = p.flag;
        break;
      case AC::Condition::Test::IsFalse:
        ok = !p.flag;
        break;
      case AC::Condition::Test::TriggerSet:
        ok = p.flag;
        break;
      case AC::Condition::Test::Greater:
        ok = p.number > c.threshold;
        break;
      case AC::Condition::Test::Less:
        ok = p.number < c.threshold;
        break;
      case AC::Condition::Test::Equals:
        ok = p.number == c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::TryTransitions() {
  // Transitions from any state come first, then the current state's, each in file order.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& t : data_->transitions) {
      // Pass 0 lets through only transitions with from == -1, and pass 1 only the others.
      if ((pass == 0) != (t.from == -1) || !Holds(t)) continue;
      // The trigger that was used is spent; unrelated triggers stay set.
      for (auto& c : t.conditions)
        if (c.test == AC::Condition::Test::TriggerSet) params_[size_t(c.parameter)].flag = false;
      Enter(t.to);
      return true;
    }
  return false;
}

void Animator::Tick(float dt) {
  if (!data_ || state_ < 0 || !isActiveAndEnabled()) return;
  TryTransitions();  // one a frame, as each state deserves at least one frame
  // Read after TryTransitions, so a newly entered state gets its first step in the same tick.
  const AC::State& st = data_->states[size_t(state_)];
  // A negative speed holds the clip still instead of playing it backwards.
  float step = std::max(dt * speed * st.speed, 0.f);
  uint64_t entry = entries_;
  if (st.clip < 0) {
    // Marks the empty state as having run, so normalizedTime gives 1 and an exit time of 1 can
    // pass on the next tick.
    fresh_ = false;
    return;
  }
  const AC::Clip& clip = data_->clips[size_t(st.clip)];
  // A time before the clip's start, so events at 0 fire on the state's first frame.
  float from = fresh_ ? -1.f : stateTime_;
  // Cleared before any event fires: an event may enter a new state, and clearing the flag
  // afterwards would lose that state's events at 0.
  fresh_ = false;
  float to = stateTime_ + step;
  totalTime_ += step;
  if (!st.loop || clip.length <= 0) {
    // Within rounding of the end is the end: 30 frames of 1/60 s finish a 0.5 s clip.
    if (to > clip.length - kEndSlack) to = clip.length;
    // Stored before the events fire, so it can't overwrite the time of a state that an event
    // enters. Once the end is reached, from equals to and nothing fires again.
    stateTime_ = to;
    if (to > from) FireEvents(clip, from, to);
  } else {
    // Each pass over the end fires the clip's events again; a huge step fires a few passes,
    // not thousands.
    int passes = 0;
    // For a 1 s clip at 0.9 s and a step of 2.3 s, to is 3.2: the passes fire 0.9 to 1, then the
    // whole clip twice, and the remaining 0.2 s fires below. Passes after the fourth only take off
    // the length.
    while (to > clip.length - kEndSlack && entry == entries_) {
      if (passes++ < 4) FireEvents(clip, from, clip.length);
      from = -1;
      to -= clip.length;
    }
    // The times now belong to the state that an event entered, so they are left alone.
    if (entry != entries_) return;
    // A pass may end up to kEndSlack early, which leaves to slightly below 0; max brings it back
    // to the start.
    to = std::max(std::fmod(to, clip.length), 0.f);
    stateTime_ = to;
    if (to > from) FireEvents(clip, from, to);
  }
  if (entry == entries_) Apply();
}

void Animator::FireEvents(const AC::Clip& clip, float after, float upTo) {
  uint64_t entry = entries_;
  Handle<Component> self(this);
  for (auto& e : clip.events) {
    // The start is excluded and the end included, so an event at 0.5 fires in the step that
    // reaches 0.5 and not in the next one.
    if (e.time <= after || e.time > upTo) continue;
    CallEvent(e);
    // The call may have changed state, switched this animator off or destroyed it.
    if (!self || entry != entries_ || !isActiveAndEnabled()) return;
  }
}

void Animator::CallEvent(const AC::Event& e) {
  Object* o = object();
  if (!o) return;
  bool called = false;
  // Copy the list: a call may add components to the object.
  std::vector<Handle<Component>> comps;
  for (auto& c : o->components()) comps.push_back(c.get());
  for (auto& h : comps) {
    Component* c = h.get();
    // An earlier call in this loop may have destroyed the component.
    if (!c) continue;
    const TypeInfo* type = Registry::Get().Of(*c);
    const OpInfo* op = type ? type->FindOp(e.operation) : nullptr;
    if (!op || !op->call) continue;
    // Set before the argument check, so an unsuitable argument gets its own warning and not the
    // missing-operation one as well.
    called = true;
    // A fresh copy for each component, since an int is widened to float where the operation takes
    // a float. No other conversion is made.
    Value arg = e.argument;
    if (op->arg == ArgKind::Float)
      if (auto* i = std::get_if<int>(&arg)) arg = float(*i);
    bool fits = op->arg == ArgKind::None ||
                (op->arg == ArgKind::Bool && std::holds_alternative<bool>(arg)) ||
                (op->arg == ArgKind::Int && std::holds_alternative<int>(arg)) ||
                (op->arg == ArgKind::Float && std::holds_alternative<float>(arg)) ||
                (op->arg == ArgKind::String && std::holds_alternative<std::string>(arg));
    if (!fits) {
      WarnOnce("arg:" + e.operation, "event " + e.operation + " needs a " + ArgKindName(op->arg) +
                                         " argument (" + data_->file + ")");
      continue;
    }
    op->call(c, arg);
  }
  if (!called)
    WarnOnce("op:" + e.operation, "event " + e.operation +
                                      ": no component of the object has that operation (" +
                                      data_->file + ")");
}

Object* Animator::TrackTarget(size_t clip, size_t track) {
  Target& t = targets_[clip][track];
  if (Object* o = t.object.get()) return o;
  // A failed search is not repeated each frame, so a child added later is found only after Reset.
  // A target that was found and then destroyed is searched for again.
  if (t.missing) return nullptr;
  const std::string& path = data_->clips[clip].tracks[track].path;
  Object* o = path.empty() ? object() : object()->FindChild(path);
  if (!o) {
    t.missing = true;
    WarnOnce("path:" + path, "no child \"" + path + "\" for the tracks of " + data_->file);
    return nullptr;
  }
  t.object = o;
  return o;
}

void Animator::Apply() {
  if (!data_ || state_ < 0 || !object()) return;
  int ci = data_->states[size_t(state_)].clip;
  // An empty state writes nothing, so the object keeps the values it last had.
  if (ci < 0) return;
  const AC::Clip& clip = data_->clips[size_t(ci)];
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AC::Track& track = clip.tracks[i];
    Object* o = TrackTarget(size_t(ci), i);
    if (!o) continue;
    float v[4];
    Sample(track, stateTime_, v);
    switch (track.property) {
      case AC::Property::LocalPositionX: {
        Vec3 p = o->localPosition();
        // Only this axis comes from the track; the others keep their current values, so separate X
        // and Y tracks can work together.
        if (p.x != v[0]) o->localPosition({v[0], p.y, p.z});
        break;
      }
      case AC::Property::LocalPositionY: {
        Vec3 p = o->localPosition();
        if (p.y != v[0]) o->localPosition({p.x, v[0], p.z});
        break;
      }
      case AC::Property::PositionX: {
        Vec3 p = o->position();
        if (p.x != v[0]) o->position({v[0], p.y, p.z});
        break;
      }
      case AC::Property::PositionY: {
        Vec3 p = o->position();
        if (p.y != v[0]) o->position({p.x, v[0], p.z});
        break;
      }
      case AC::Property::Scale: {
        Vec3 s = o->localScale();
        o->localScale({v[0], v[0], s.z});
        break;
      }
      case AC::Property::ScaleX: {
        Vec3 s = o->localScale();
        o->localScale({v[0], s.y, s.z});
        break;
      }
      case AC::Property::ScaleY: {
        Vec3 s = o->localScale();
        o->localScale({s.x, v[0], s.z});
        break;
      }
      case AC::Property::Rotation:
        o->localRotation(v[0]);
        break;
      case AC::Property::Color:
        if (auto* t = FindTintable(*o)) t->SetColor({v[0], v[1], v[2], v[3]});
        break;
      case AC::Property::Alpha:
        if (auto* t = FindTintable(*o)) {
          Color c = t->GetColor();
          // Keeps the current red, green and blue, so an Alpha track listed after a Color track
          // overrides just its alpha.
          c.a = v[0];
          t->SetColor(c);
        }
        break;
      case AC::Property::Active:
        // The sampled number counts as on above 0.5, and SetActive is called only when the state
        // really changes.
        if (o->activeSelf() != (v[0] > 0.5f)) o->SetActive(v[0] > 0.5f);
        break;
    }
  }
}

// Lifecycle -----------------------------------------------------------------------------------

void Animator::Awake() {
  // A controller set before Awake takes precedence over the file path.
  if (data_ || controller.empty()) return;
  std::vector<std::string> errors;
  auto c = AnimatorController::Load(controller, errors);
  for (auto& e : errors) Console::Error(e);
  SetController(c);
}

void Animator::Start() {
  if (!data_ || !object()) return;
  // Event operations are checked against the object's components now, not at a fade's end.
  for (auto& clip : data_->clips)
    for (auto& e : clip.events) {
      // Looks for the operation by name only; arguments are checked when the event fires.
      // CallEvent uses the same warning key, so the problem is reported once.
      bool found = false;
      for (auto& comp : object()->components()) {
        const TypeInfo* type = Registry::Get().Of(*comp);
        if (type && type->FindOp(e.operation)) found = true;
      }
      if (!found)
        WarnOnce("op:" + e.operation, "event " + e.operation +
                                          ": no component of the object has that operation (" +
                                          data_->file + ")");
    }
  // Puts the object in its opening pose without waiting for the first Tick.
  Apply();
}

void Animator::OnEnable() {
  if (!World::HasCurrent()) return;
  // Remembered so that OnDisable leaves the system it joined, even if another world is current by
  // then.
  system_ = &AnimSystem::Of(World::Current());
  system_->Add(this);
}

void Animator::OnDisable() {
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

}  // namespace eng
