#pragma once
// Particles: small dots, squares and streaks that fly, fall and fade, for dust, sparks, splashes
// and coin bursts.
//
// - Visual only: no bodies, no colliders, and their own random source, so the game's random
//   draws (and so every recorded run) are the same with or without them.
// - Storage is taken once, for `capacity` particles, when the emitter wakes; what would pass the
//   cap is dropped (and counted), so neither an update nor a drawn frame allocates.
// - Units: world metres, game seconds, degrees counter-clockwise from +x. Particles keep to the
//   world once out (dust stays behind a moving wheel) and stand still while the game is paused.
// - A burst fires round(burstCount x strength) particles (at least one for any positive
//   strength) from a world point, along a direction spread by +-spread/2, speeds times
//   sqrt(strength) up to 2x, so a harder hit throws more and faster.
// - While `emitting`, `rate x rateScale` particles a second stream from the object's position
//   along `direction`; code that drives a stream sets rateScale and sizeScale each frame.
// - burstOnStart fires one burst at start (effect templates copied at a point); with
//   destroyWhenDone the object goes once it has fired and its last particle has faded.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Renderers.h"

namespace eng {

enum class ParticleShape { Dot, Square, Streak };

// What an emitter throws, with every default in one place.
struct ParticleSettings {
  int capacity = 64;  // particles alive at once, at most
  ParticleShape shape = ParticleShape::Dot;
  float lifetime = 0.6f;        // seconds
  float lifetimeJitter = 0.3f;  // each particle lives lifetime x (1 +- jitter)
  Vec2 speed{1.5f, 3.f};        // metres per second, the least and the most
  float direction = 90;         // degrees
  float spread = 60;            // degrees, the whole cone
  float startSize = 0.14f;      // metres across (a streak's thickness)
  float endSize = 0.04f;
  float sizeJitter = 0.3f;  // each particle's size x (1 +- jitter)
  float scatter = 0;        // metres: particles start this far, at most, from the point
  Color endColor{0.78f, 0.64f, 0.48f, 0};  // the start colour is the renderer's colour
  float gravityScale = 0;                  // times 9.81 m/s^2 downwards
  float drag = 1;                          // per second: speed falls by e^-drag each second
  float spin = 0;                          // degrees per second at most, either way (squares)
  float streakTime = 0.04f;                // a streak is as long as the way it flies in this time
  int burstCount = 10;
  float rate = 0;  // particles per second while emitting
  bool burstOnStart = false;
  bool destroyWhenDone = false;
  std::string kind;  // the name bursts are counted under in the run's report
};

class ParticleEmitter : public Renderer, public ParticleSettings {
 public:
  ParticleEmitter();
  static void Register();

  bool emitting = true;
  float rateScale = 1;
  float sizeScale = 1;

  // Fires a burst at a world point; direction need not be of unit length (zero: `direction`).
  // Returns how many particles came out.
  int Burst(Vec2 point, Vec2 dir, float strength = 1);
  // `count` particles at a point along degrees, speeds times speedScale.
  int Emit(Vec2 point, float degrees, int count, float speedScale = 1);
  void Clear() { alive_ = 0; }
  // For event lists: one burst from the object's position along `direction`.
  void BurstHere() { Burst(object()->position().xy(), {}, 1); }

  int alive() const { return int(alive_); }
  size_t storage() const { return pool_.capacity(); }
  long emitted() const { return emitted_; }
  long dropped() const { return dropped_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void Draw(Painter& painter, const View& view) override;
  bool WorldBounds(Vec2& center, float& radius) const override;

  // One step of the particles' life, dt game seconds on (what Update does each frame).
  void Advance(float dt);

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 1, angle = 0, spin = 0, size = 1;
  };
  void Reserve();
  float Size(const Particle& p) const;

  std::vector<Particle> pool_;
  size_t alive_ = 0;
  std::minstd_rand random_;
  float carry_ = 0;  // part of a streamed particle left over from the last frame
  bool fired_ = false;
  long emitted_ = 0, dropped_ = 0;
  Vec2 boundsCenter_;
  float boundsRadius_ = 0;
  std::vector<Vec2> corners_;
};

}  // namespace eng
