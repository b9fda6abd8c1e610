/*
 * Simulates and draws a cloud of particles in world space, from a pool that is sized once. Burst
 * and the steady rate in Update both feed Emit, which fills free places; Advance then ages and
 * moves the particles and refits the culling circle that WorldBounds hands out. The live particles
 * are always the first alive_ entries of the pool, and emitting, advancing and drawing all rely on
 * that.
 */
#include "engine/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/fx/FxSystem.h"

namespace eng {
namespace {

constexpr float kGravity = 9.81f;

// Each emitter draws from a source of its own, seeded from a count kept by the module: a run
// makes its emitters in the same order every time, so its particles repeat too.
uint32_t NextSeed() {
  // Unsigned arithmetic wraps by definition, and the last step keeps the seed between 1 and
  // 2147483646, never 0.
  static uint32_t next = 0x2545F491u;
  next = next * 1664525u + 1013904223u;
  return next % 2147483646u + 1u;
}

}  // namespace

ParticleEmitter::ParticleEmitter() : random_(NextSeed()) {
  color = {0.78f, 0.64f, 0.48f, 0.8f};
  sortingOrder = 3;
}

void ParticleEmitter::Reserve() {
  // Sizes the pool only while it has no storage, so a later change of capacity has no effect. Emit
  // calls this too, for a burst that comes before Awake. With capacity 0 the pool stays empty and
  // Emit drops everything.
  if (pool_.capacity() == 0 && capacity > 0) pool_.resize(size_t(capacity));
}

void ParticleEmitter::Awake() { Reserve(); }

void ParticleEmitter::Start() {
  if (!burstOnStart || fired_) return;
  fired_ = true;
  Vec2 at = object()->position().xy();
  // The zero direction makes Burst fall back on the emitter's own `direction`.
  Burst(at, {}, 1);
}

int ParticleEmitter::Burst(Vec2 point, Vec2 dir, float strength) {
  // Written as a negation so that NaN is refused along with zero and negative strengths.
  if (!(strength > 0)) return 0;
  // Strength scales the count directly but the speed by its root: burstCount 12 at strength 2.5
  // gives 30 particles at about 1.58 times the speed. The speed factor stops at 2, reached at
  // strength 4, and at least one particle is asked for even when burstCount is 0.
  int count = std::max(1, int(std::lround(float(burstCount) * strength)));
  float degrees = dir.Length() > 1e-6f ? std::atan2(dir.y, dir.x) * kRadToDeg : direction;
  float speedScale = std::min(std::sqrt(strength), 2.f);
  if (!kind.empty() && object() && object()->inWorld()) FxSystem::Of(World::Current()).Count(kind);
  return Emit(point, degrees, count, speedScale);
}

int ParticleEmitter::Emit(Vec2 point, float degrees, int count, float speedScale) {
  Reserve();
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  int made = 0;
  for (int i = 0; i < count; ++i) {
    // A full pool keeps its living particles; the rest of the request is only added to dropped_.
    if (alive_ >= pool_.size()) {
      dropped_ += count - i;
      break;
    }
    Particle& p = pool_[alive_++];
    // The order of the random draws from here on is part of what makes a run repeat; adding or
    // moving one changes every later particle. A spread of 30 around 90 degrees gives 75 to 105.
    float a = degrees + (unit(random_) - 0.5f) * spread;
    float s = Lerp(speed.x, speed.y, unit(random_)) * speedScale;
    p.position = point + Vec2{unit(random_) * 2 - 1, unit(random_) * 2 - 1} * scatter;
    p.velocity = Vec2{1, 0}.Rotated(a) * s;
    p.age = 0;
    // A jitter above 1 could make this negative; the floor keeps life above zero, since age is
    // divided by it. Lifetime 2 with jitter 0.25 lasts 1.5 to 2.5 seconds.
    p.life = std::max(0.01f, lifetime * (1 + (unit(random_) * 2 - 1) * lifetimeJitter));
    p.angle = unit(random_) * 360;
    p.spin = (unit(random_) * 2 - 1) * spin;
    p.size = std::max(0.f, 1 + (unit(random_) * 2 - 1) * sizeJitter);
    ++made;
  }
  emitted_ += made;
  return made;
}

void ParticleEmitter::Update() {
  float dt = World::Current().time.deltaTime;
  if (emitting && rate > 0 && rateScale > 0 && dt > 0) {
    // The fraction of a particle is carried to the next frame, so low rates are not rounded away:
    // 1.5 per frame emits 1, then 2, then 1 again.
    carry_ += rate * rateScale * dt;
    int n = int(carry_);
    carry_ -= float(n);
    if (n > 0) Emit(object()->position().xy(), direction, n);
  }
  Advance(dt);
  // Tested after Advance, so alive_ is up to date. An emitter still waiting for its start burst,
  // or one with a steady rate switched on, is kept though it is empty.
  if (destroyWhenDone && alive_ == 0 && (fired_ || !burstOnStart) && !(emitting && rate > 0))
    World::Current().Destroy(object());
}

void ParticleEmitter::Advance(float dt) {
  if (dt > 0) {
    // Exponential decay does not depend on the frame length: drag 2 over 0.1 s keeps about 0.82 of
    // the speed, in one step or in two of 0.05.
    float keep = std::exp(-drag * dt);
    Vec2 fall{0, -kGravity * gravityScale * dt};
    for (size_t i = 0; i < alive_;) {
      Particle& p = pool_[i];
      p.age += dt;
      if (p.age >= p.life) {
        // Order does not matter to a cloud: the last one takes the gap.
        p = pool_[--alive_];
        // The index stays put, because the particle just moved into this place has not been aged
        // yet.
        continue;
      }
      p.velocity = (p.velocity + fall) * keep;
      p.position += p.velocity * dt;
      p.angle += p.spin * dt;
      ++i;
    }
  }
  // The circle that holds them all, for culling.
  if (alive_ == 0) {
    // Reached with dt 0 as well, so the circle is refitted even while time stands still.
    boundsCenter_ = object() ? object()->position().xy() : Vec2{};
    boundsRadius_ = 0;
    return;
  }
  Vec2 lo = pool_[0].position, hi = lo;
  for (size_t i = 1; i < alive_; ++i) {
    const Vec2& q = pool_[i].position;
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  // The box covers only the centres; this adds room for the largest drawn size. A streak also
  // trails behind its centre, and the factor 2 matches the most Burst can speed a particle up.
  float reach =
      std::max(startSize, endSize) * std::max(sizeScale, 1.f) * (1 + sizeJitter) + scatter;
  if (shape == ParticleShape::Streak) reach += std::max(speed.x, speed.y) * 2 * streakTime;
  boundsCenter_ = (lo + hi) * 0.5f;
  boundsRadius_ = (hi - lo).Length() * 0.5f + reach;
}

float ParticleEmitter::Size(const Particle& p) const {
  return Lerp(startSize, endSize, p.age / p.life) * sizeScale * p.size;
}

bool ParticleEmitter::WorldBounds(Vec2& center, float& radius) const {
  // The circle is the one fitted by the last Advance, with radius 0 when nothing is alive.
  center = boundsCenter_;
  radius = boundsRadius_;
  return true;
}

void ParticleEmitter::Draw(Painter& painter, const View& view) {
  float k = view.PixelsPerUnit();
  corners_.resize(4);
  for (size_t i = 0; i < alive_; ++i) {
    const Particle& p = pool_[i];
    float t = p.age / p.life;
    // Fast start, soft stop: the colour reaches its end late in the particle's life.
    float eased = 1 - (1 - t) * (1 - t);
    Color c = Color::Lerp(color, endColor, eased);
    if (c.a <= 0.004f) continue;
    float size = Size(p) * k;
    Vec2 at = view.WorldToScreen(p.position);
    switch (shape) {
      case ParticleShape::Dot:
        // Half a pixel is the least radius, so a distant dot does not vanish.
        painter.FillCircle(at, std::max(size * 0.5f, 0.5f), c);
        break;
      case ParticleShape::Square: {
        float h = std::max(size * 0.5f, 0.5f);
        for (int j = 0; j < 4; ++j) {
          // The corners run round the outline, (-h,-h), (h,-h), (h,h), (-h,h), as a polygon needs.
          Vec2 v = Vec2{(j == 0 || j == 3) ? -h : h, j < 2 ? -h : h}.Rotated(-p.angle);
          corners_[size_t(j)] = at + v;
        }
        painter.FillPolygon(corners_, c);
        break;
      }
      case ParticleShape::Streak: {
        // The tail is where the particle was streakTime seconds ago, had it kept its present
        // velocity.
        Vec2 tail = view.WorldToScreen(p.position - p.velocity * streakTime);
        painter.Line(tail, at, c, std::max(size, 1.f));
        break;
      }
    }
  }
}

}  // namespace eng

namespace eng {

void ParticleEmitter::Register() {
  using FloatCheck = std::function<std::string(const float&)>;
  // A check returns the complaint, or an empty string to accept the value. For drag this one also
  // keeps the decay factor in Advance at 1 or below, so particles cannot speed up by it.
  const FloatCheck notNegative = [](const float& v) {
    return v < 0 ? "must not be negative, got " + std::to_string(v) : std::string();
  };
  const FloatCheck positive = [](const float& v) {
    return v <= 0 ? "must be greater than 0, got " + std::to_string(v) : std::string();
  };
  // Shared by capacity and burstCount; a strong burst may still ask for more than 4096, and then
  // the pool is the limit.
  const std::function<std::string(const int&)> count = [](const int& v) {
    return v < 0 || v > 4096 ? "must be 0 to 4096, got " + std::to_string(v) : std::string();
  };
  auto& r = Registry::Get();
  r.Enum<ParticleShape>("ParticleShape", {{ParticleShape::Dot, "Dot"},
                                          {ParticleShape::Square, "Square"},
                                          {ParticleShape::Streak, "Streak"}});
  r.Type<ParticleEmitter>("ParticleEmitter")
      .field("capacity", &ParticleEmitter::capacity, count)
      .field("shape", &ParticleEmitter::shape)
      .field("lifetime", &ParticleEmitter::lifetime, positive)
      .field("lifetimeJitter", &ParticleEmitter::lifetimeJitter, notNegative)
      .field("speed", &ParticleEmitter::speed)
      .field("direction", &ParticleEmitter::direction)
      .field("spread", &ParticleEmitter::spread, notNegative)
      .field("startSize", &ParticleEmitter::startSize, notNegative)
      .field("endSize", &ParticleEmitter::endSize, notNegative)
      .field("sizeJitter", &ParticleEmitter::sizeJitter, notNegative)
      .field("scatter", &ParticleEmitter::scatter, notNegative)
      .field("color", &ParticleEmitter::color)
      .field("endColor", &ParticleEmitter::endColor)
      .field("gravityScale", &ParticleEmitter::gravityScale)
      .field("drag", &ParticleEmitter::drag, notNegative)
      .field("spin", &ParticleEmitter::spin, notNegative)
      .field("streakTime", &ParticleEmitter::streakTime, notNegative)
      .field("burstCount", &ParticleEmitter::burstCount, count)
      .field("rate", &ParticleEmitter::rate, notNegative)
      .field("emitting", &ParticleEmitter::emitting)
      .field("burstOnStart", &ParticleEmitter::burstOnStart)
      .field("destroyWhenDone", &ParticleEmitter::destroyWhenDone)
      .field("kind", &ParticleEmitter::kind)
      .field("sortingOrder", &ParticleEmitter::sortingOrder)
      .op("Burst", &ParticleEmitter::BurstHere);
}

}  // namespace eng
