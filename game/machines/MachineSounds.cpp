/*
 * Turns wheel spin, part movement and physics hits into pitch, volume and play or stop decisions,
 * and tallies the outcomes in one shared SoundFacts record. The tone and loudness functions are
 * plain arithmetic, while Whine, ImpactLimiter, MagnetMoments and RopeStop remember earlier calls,
 * so their results depend on being fed in time order. A hit passes the limiter, then the material
 * choice and the counters, and only then may a clip be loaded and played. Counting comes before
 * the device check, which keeps the tallies the same on a machine with no audio.
 */
#include "game/machines/MachineSounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "game/core/CloudVariables.h"
#include "game/ui/AudioManager.h"

namespace machine_sound {

namespace {

// NaN would pass through std::clamp unchanged, so non-finite input is caught first; infinity also
// becomes 0, not 1.
float Share(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace

Tone EngineTone(float wheelShare, float throttle, float idleVolume) {
  float speed = Share(wheelShare);
  float stick = Share(std::abs(throttle));
  float load = std::max(stick - speed, 0.f);
  Tone t;
  t.pitch = IdlePitch + (TopPitch - IdlePitch) * speed + LoadPitch * load;
  // The idle volume is cut to 0..1 as well, because std::clamp needs its lower bound to be no
  // greater than its upper one.
  t.volume = std::clamp(std::max(stick, speed), Share(idleVolume), 1.f);
  return t;
}

// The step fraction stays within 0..1 however long the frame, so the pitch cannot overshoot. With
// dt 0.06 the fraction is 1 - e^-1, about 0.63, taking 0.8 towards 1.5 to about 1.24. A dt of 0
// leaves the pitch alone.
float EasePitch(float current, float target, float dt) {
  if (dt <= 0) return current;
  // Exponential: about 95 % of a change within PitchEase seconds.
  float k = 1 - std::exp(-3 * dt / PitchEase);
  return current + (target - current) * k;
}

Tone WhineTone(float share) {
  float s = Share(share);
  return {0.85f + 0.5f * s, 0.35f + 0.65f * s};
}

void Whine::Follow(eng::AudioSource* source, const char* kind, float share, float soundVolume,
                   bool soundOpen, float dt) {
  if (!source) return;
  // This path does not count a stop, so whinesStarted can exceed whinesStopped. The call then
  // carries on, and a part that is still moving starts again at once.
  if (on_ && !source->isPlaying()) {
    // Its vehicle stopped the sounds (switched away, paused, ended): it starts afresh.
    on_ = false;
    still_ = 0;
  }
  bool moving = Share(share) >= WhineStart;
  still_ = moving ? 0.f : still_ + std::max(dt, 0.f);
  if (moving && !on_ && soundOpen) {
    on_ = true;
    source->Play();
    SoundFacts& f = SoundFacts::Get();
    ++f.whinesStarted;
    ++f.whinesByPart[kind];
  } else if (on_ && (!soundOpen || still_ >= WhineRelease)) {
    Stop(source);
    return;
  }
  if (!on_) return;
  // During the release time the last tone is kept, so a brief pause does not dip the pitch.
  if (moving) {
    Tone t = WhineTone(share);
    source->pitch(t.pitch);
    source->volume(t.volume * soundVolume);
  }
}

// Calling this on a silent whine does nothing, so repeated calls count one stop. A null source
// still clears the state and is counted.
void Whine::Stop(eng::AudioSource* source) {
  if (!on_) return;
  on_ = false;
  still_ = 0;
  if (source) source->Stop();
  ++SoundFacts::Get().whinesStopped;
}

const char* MaterialName(Material m) {
  switch (m) {
    case Material::Metal:
      return "metal";
    case Material::Wood:
      return "wood";
    case Material::Stone:
      return "stone";
  }
  return "metal";
}

Material MaterialOf(bool wheel, const std::string& nameA, const std::string& nameB) {
  auto says = [&](std::initializer_list<const char*> words) {
    for (const std::string* name : {&nameA, &nameB}) {
      std::string n = *name;
      // The unsigned char parameter matters: std::tolower is undefined for negative char values.
      std::transform(n.begin(), n.end(), n.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      for (const char* w : words)
        if (n.find(w) != std::string::npos) return true;
    }
    return false;
  };
  // The order decides mixed cases: a wheel wins over both names, and wood over stone, so a crate
  // landing on a rock knocks as wood.
  if (wheel) return Material::Stone;  // a tyre thuds
  if (says({"crate", "wood"})) return Material::Wood;
  if (says({"stone", "rock"})) return Material::Stone;
  return Material::Metal;
}

// Loudness jumps from 0 to 0.25 at the floor, so 0 can only mean "not heard", which Admit relies
// on. An impulse of 104.5 gives sqrt(98.5 / 394) = 0.5 and a loudness of 0.625.
float ImpactLoudness(float impulse) {
  if (!std::isfinite(impulse) || impulse < ImpactFloor) return 0;
  // Loudness grows slower than the impulse, so a light knock is still heard and a crash
  // does not drown the music.
  float t = std::sqrt((impulse - ImpactFloor) / (ImpactFull - ImpactFloor));
  return std::clamp(0.25f + 0.75f * t, 0.f, 1.f);
}

// Must run before Admit, which measures each body's rest against now_.
void ImpactLimiter::BeginFrame(long frame, float now) {
  if (frame != frame_) played_ = 0;
  frame_ = frame;
  now_ = now;
}

bool ImpactLimiter::Admit(float impulse, uint64_t a, uint64_t b) {
  SoundFacts& f = SoundFacts::Get();
  if (ImpactLoudness(impulse) <= 0) {
    ++f.impactsQuiet;
    return false;
  }
  auto rested = [&](uint64_t body) {
    if (body == 0) return true;  // the ground rings for everyone
    auto it = lastHeard_.find(body);
    return it == lastHeard_.end() || now_ - it->second >= ImpactBodyGap;
  };
  // A held hit does not renew the bodies' times, so constant rattling is thinned out, not silenced
  // for good.
  if (played_ >= ImpactsPerFrame || !rested(a) || !rested(b)) {
    ++f.impactsHeld;
    return false;
  }
  ++played_;
  if (a) lastHeard_[a] = now_;
  if (b) lastHeard_[b] = now_;
  return true;
}

float MagnetMoments::Hit(uint64_t load, float impulse, bool pulling) {
  // The pull is tested before the insert, so a load that touches an idle magnet is not marked as
  // held and can still clank later.
  if (!pulling || !held_.insert(load).second) return 0;
  ++SoundFacts::Get().magnetClanks;
  return std::max(ImpactLoudness(impulse), MagnetClankFloor);
}

void MagnetMoments::Leave(uint64_t load) { held_.erase(load); }

bool MagnetMoments::Pull(bool pulling) {
  // Has to be worked out before pulling_ is overwritten, since it looks for the change from
  // pulling to not pulling.
  bool letGo = pulling_ && !pulling && !held_.empty();
  pulling_ = pulling;
  if (!letGo) return false;
  held_.clear();
  ++SoundFacts::Get().magnetReleases;
  return true;
}

bool RopeStop::Follow(float scale, float minScale, float maxScale, float stick) {
  int end = scale <= minScale ? -1 : scale >= maxScale ? 1 : 0;
  // Only a stick pushing into the end knocks: a rope resting at its end is quiet.
  bool knock = end != 0 && end != end_ && stick * float(end) > 0;
  // Reaching an end without pushing leaves end_ as it was, so a later push there still knocks. At
  // the long end, stick 0 gives nothing, the first frame with 0.5 knocks and stores 1, and further
  // frames are quiet.
  if (end == 0 || knock) end_ = end;
  if (knock) ++SoundFacts::Get().ropeStops;
  return knock;
}

const eng::AssetRef& ImpactSoundSet::Of(Material m) const {
  switch (m) {
    case Material::Wood:
      return wood;
    case Material::Stone:
      return stone;
    case Material::Metal:
      break;
  }
  return metal;
}

ImpactSoundSystem::ImpactSoundSystem(eng::World& world) : world_(&world) {
  hits_ = eng::PhysicsSystem::Of(world).reports().hits.Connect(
      [this](const eng::Hit& hit) { OnHit(hit); });
}

// The first call for a world creates the system and so connects it to the hits; later calls return
// the same one.
ImpactSoundSystem& ImpactSoundSystem::Of(eng::World& world) {
  if (auto* s = world.GetSystem<ImpactSoundSystem>()) return *s;
  return *world.AddOwnedSystem(std::make_unique<ImpactSoundSystem>(world));
}

// Wheels are recognised by a live wheel joint connected to the body, not by name.
bool ImpactSoundSystem::IsWheel(const eng::Handle<eng::Component>& body) {
  eng::Component* b = body.get();
  if (!b) return false;
  for (eng::WheelJoint2D* j : world_->Live<eng::WheelJoint2D>())
    if (j->connectedBody && j->connectedBody.get() == b) return true;
  return false;
}

ImpactSoundSet* ImpactSoundSystem::Set() {
  if (eng::Object* o = set_.get()) return o->GetComponent<ImpactSoundSet>();
  if (missing_) return nullptr;
  eng::Object* o = eng::SceneLoader::Get().Instantiate("sounds/impacts");
  ImpactSoundSet* set = o ? o->GetComponent<ImpactSoundSet>() : nullptr;
  // Both components are required because OnHit uses the AudioSource without a null check. A
  // failure is remembered, so the template is not tried again on every hit.
  if (!set || !o->GetComponent<eng::AudioSource>()) {
    missing_ = true;
    if (o) world_->Destroy(o);
    return nullptr;
  }
  set_ = o;
  return set;
}

void ImpactSoundSystem::OnHit(const eng::Hit& hit) {
  eng::Object* a = hit.a.get();
  eng::Object* b = hit.b.get();
  if (!a || !b) return;
  const eng::TimeState& t = eng::Time();
  limiter_.BeginFrame(long(t.frameCount), t.time);
  // Slot and generation together form the key, so a body in a reused slot does not inherit the
  // rest time of an earlier generation. No body gives 0, which the limiter treats as the ground.
  auto key = [](const eng::Handle<eng::Component>& body) -> uint64_t {
    eng::Component* c = body.get();
    return c ? (uint64_t(c->Slot()) << 32) | c->Generation() : 0;
  };
  if (!limiter_.Admit(hit.impulse, key(hit.bodyA), key(hit.bodyB))) return;
  Material m = MaterialOf(IsWheel(hit.bodyA) || IsWheel(hit.bodyB), a->name, b->name);
  float loudness = ImpactLoudness(hit.impulse);
  SoundFacts& f = SoundFacts::Get();
  ++f.impacts[size_t(m)];
  f.loudestImpact = std::max(f.loudestImpact, loudness);
  // Counted whether or not a device plays it; the clips load only for a device.
  if (!AudioManager::IsSoundOpen() || !eng::Audio::Available()) return;
  if (ImpactSoundSet* set = Set()) {
    CloudVariables* profile = CloudVariables::Instance();
    set->object()->GetComponent<eng::AudioSource>()->PlayOneShot(
        set->Of(m), loudness * (profile ? profile->SoundVolume() : 1.f));
  }
}

void SoundFacts::Engine(float pitch, float volume) {
  // The first sample seeds both pitch bounds; otherwise the minimum would stay at its initial 0.
  if (!engineSeen) {
    engineMinPitch = engineMaxPitch = pitch;
    engineSeen = true;
  }
  engineMinPitch = std::min(engineMinPitch, pitch);
  engineMaxPitch = std::max(engineMaxPitch, pitch);
  engineMaxVolume = std::max(engineMaxVolume, volume);
}

namespace {

struct Published {
  SoundFacts facts;
  eng::Report::LiveId live = 0;
};

Published& P() {
  static Published p;
  return p;
}

float Rounded(float v) { return std::round(v * 1000) / 1000; }

int ByPart(const SoundFacts& f, const std::string& kind) {
  auto it = f.whinesByPart.find(kind);
  return it == f.whinesByPart.end() ? 0 : it->second;
}

}  // namespace

SoundFacts& SoundFacts::Get() {
  Published& p = P();
  if (!p.live)
    p.live = eng::Report::AddLive("sound", [] {
      // Reads through P() and not Get(), so building the report never re-enters the registration.
      const SoundFacts& f = P().facts;
      nlohmann::json impacts = nlohmann::json::object();
      for (int m = 0; m < 3; ++m) impacts[MaterialName(Material(m))] = f.impacts[size_t(m)];
      nlohmann::json byPart = nlohmann::json::object();
      for (const auto& [kind, n] : f.whinesByPart) byPart[kind] = n;
      return nlohmann::json{
          {"engine",
           {{"minPitch", Rounded(f.engineMinPitch)},
            {"maxPitch", Rounded(f.engineMaxPitch)},
            {"maxVolume", Rounded(f.engineMaxVolume)}}},
          {"whines", {{"started", f.whinesStarted}, {"stopped", f.whinesStopped}, {"by", byPart}}},
          {"impacts",
           {{"played", impacts},
            {"quiet", f.impactsQuiet},
            {"held", f.impactsHeld},
            {"loudest", Rounded(f.loudestImpact)}}},
          {"rope", {{"reels", ByPart(f, "rope")}, {"stops", f.ropeStops}}},
          {"magnet",
           {{"hums", f.magnetHums}, {"clanks", f.magnetClanks}, {"releases", f.magnetReleases}}}};
    });
  return p.facts;
}

// Replaces only the counters. The live id stays, so the fact is not registered twice and
// references from Get() remain valid.
void SoundFacts::Reset() { P().facts = SoundFacts(); }

}  // namespace machine_sound
