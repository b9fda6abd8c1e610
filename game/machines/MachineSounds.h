#pragma once
// How the machines sound: the engine's pitch and loudness from its wheels and its stick, each
// working part's whine from how fast the part really moves, and a knock for every hard hit.
//
// Units and rules:
// - Shares are fractions of a top figure: a wheel share is the wheels' spin over the vehicle's
//   top speed (vehicleSpeed, degrees per second); a part share is how far the part moved this
//   frame over the farthest its controller can move it in a frame. Shares are cut to 0..1.
// - Pitch is a speed factor on the looping clip (1 as recorded); volume is 0..1 before the
//   profile's SoundVolume, which the callers multiply in.
// - The engine idles (IdlePitch, the template's engineVolume) when its vehicle is selected and
//   still; only the selected vehicle's engine plays. Its pitch eases towards the target (an
//   engine has inertia), its volume follows the stick at once.
// - Load is the throttle the wheels do not follow (climbing, pushing a load, spinning up): it
//   raises the pitch a little on top of the wheel speed.
// - A whine starts when its part moves (share above WhineStart) and stops once the part has
//   stood still for WhineRelease game seconds, so a stick held against an end stop is silent.
// - Hits between bodies (the physics' hit reports) knock in one of three materials: a tyre's
//   landing or anything named stone or rock thuds (stone), anything named crate or wood knocks
//   (wood), the rest (steel bodies, booms, cargo) clanks (metal); the same sides as the effects
//   choose dust, chips or sparks. The clips are the ImpactSoundSet of the template
//   sounds/impacts, put into the scene on the first hit a device is to play.
// - An impact plays when its impulse (newton seconds) reaches ImpactFloor; loudness grows
//   with the square root of the impulse up to 1 at ImpactFull. At most ImpactsPerFrame play in a
//   frame, and one body sounds at most once per ImpactBodyGap game seconds, so a falling pile
//   of crates does not machine-gun.
// - The lifting magnet hums while it pulls (a whine, counted as a hum each time it switches
//   on); a load that hits it while it pulls clanks once, at a loudness from the hit's impulse
//   but never under MagnetClankFloor, and is held from then until it leaves the field; when
//   the magnet stops pulling with loads held, it lets go with one click.
// - A rope that its stick runs into either end of the drum knocks once (a stop); it knocks
//   again only after it has left that end.
// - Everything heard is counted in the report fact "sound" (see SoundFacts), whether or not a
//   device plays it, so a headless run proves it.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/data/AssetRef.h"
#include "engine/physics/ContactReports.h"

namespace eng {
class AudioSource;
}

namespace machine_sound {

constexpr float IdlePitch = 0.8f;
constexpr float TopPitch = 1.5f;    // at full wheel speed
constexpr float LoadPitch = 0.2f;   // added at full load
constexpr float PitchEase = 0.18f;  // seconds for the engine to cover most of a change

struct Tone {
  float pitch = 1;
  float volume = 0;
};

// The engine's target tone from its wheel share, |stick| and idle volume.
Tone EngineTone(float wheelShare, float throttle, float idleVolume);
// One step of the engine's pitch towards its target over dt seconds.
float EasePitch(float current, float target, float dt);

constexpr float WhineStart = 0.02f;
constexpr float WhineRelease = 0.12f;  // seconds
// The whine of a part moving at `share` of its top speed.
Tone WhineTone(float share);

// A working part's looping whine: started when the part moves, stopped when it rests.
class Whine {
 public:
  // kind names the part in the report ("arm", "boom", "rope", "magnet").
  void Follow(eng::AudioSource* source, const char* kind, float share, float soundVolume,
              bool soundOpen, float dt);
  void Stop(eng::AudioSource* source);
  bool on() const { return on_; }

 private:
  bool on_ = false;
  float still_ = 0;  // seconds below WhineStart
};

constexpr float ImpactFloor = 6;   // newton seconds
constexpr float ImpactFull = 400;  // newton seconds
constexpr int ImpactsPerFrame = 3;
constexpr float ImpactBodyGap = 0.15f;  // seconds

enum class Material { Metal, Wood, Stone };
// The material a hit knocks in, from its two sides: is either a wheel, and the sides' names.
Material MaterialOf(bool wheel, const std::string& nameA, const std::string& nameB);
const char* MaterialName(Material m);
// 0 below the floor, then up to 1 at ImpactFull.
float ImpactLoudness(float impulse);

// Which hits of a frame are heard: the floor, the frame's limit and each body's rest.
class ImpactLimiter {
 public:
  // Game time now; a new frame number opens the frame's allowance again.
  void BeginFrame(long frame, float now);
  // True when a hit of this impulse between bodies a and b (0: the ground) is to play.
  bool Admit(float impulse, uint64_t a, uint64_t b);

 private:
  long frame_ = -1;
  float now_ = 0;
  int played_ = 0;
  std::unordered_map<uint64_t, float> lastHeard_;
};

constexpr float MagnetClankFloor = 0.45f;

// What the magnet sounds from its hits and its pull.
class MagnetMoments {
 public:
  // A load hit the magnet with this impulse: the clank's loudness, or 0 for no clank (the
  // magnet does not pull, or the load is held already).
  float Hit(uint64_t load, float impulse, bool pulling);
  void Leave(uint64_t load);  // the load left the field
  // The magnet's pull this frame: true when it has just let go of held loads (the click).
  bool Pull(bool pulling);
  size_t held() const { return held_.size(); }

 private:
  std::unordered_set<uint64_t> held_;
  bool pulling_ = false;
};

// The knock of a rope running into either end: true on the frame it gets there.
class RopeStop {
 public:
  bool Follow(float scale, float minScale, float maxScale, float stick);

 private:
  int end_ = 0;  // -1 at the short end, 1 at the long end, 0 in between
};

// The clips the impacts play, by material; the template sounds/impacts holds one with an
// AudioSource to play them on.
class ImpactSoundSet : public eng::Component {
 public:
  eng::AssetRef metal, wood, stone;
  const eng::AssetRef& Of(Material m) const;
};

// Listens to a world's hits and knocks for the ones the limiter lets through.
class ImpactSoundSystem final : public eng::System {
 public:
  explicit ImpactSoundSystem(eng::World& world);
  static ImpactSoundSystem& Of(eng::World& world);

 private:
  void OnHit(const eng::Hit& hit);
  bool IsWheel(const eng::Handle<eng::Component>& body);
  ImpactSoundSet* Set();

  eng::World* world_;
  eng::Connection hits_;
  ImpactLimiter limiter_;
  eng::Handle<eng::Object> set_;
  bool missing_ = false;  // the template did not load: silent, still counted
};

// Counters of what was heard, published as the report's live fact "sound".
struct SoundFacts {
  float engineMinPitch = 0, engineMaxPitch = 0, engineMaxVolume = 0;
  bool engineSeen = false;
  int whinesStarted = 0, whinesStopped = 0;
  std::unordered_map<std::string, int> whinesByPart;
  std::array<int, 3> impacts{};  // by Material
  int impactsQuiet = 0;          // under the floor
  int impactsHeld = 0;           // over the frame's limit or too soon for the body
  float loudestImpact = 0;
  int ropeStops = 0;
  int magnetHums = 0, magnetClanks = 0, magnetReleases = 0;

  void Engine(float pitch, float volume);
  static SoundFacts& Get();  // published on first use
  static void Reset();
};

}  // namespace machine_sound
