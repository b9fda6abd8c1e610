/*
 * Draws from one shared engine, which starts from the random device until Seed restarts it.
 */
#include "engine/core/Random.h"

namespace eng {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}
void Random::Seed(uint64_t seed) { Engine().seed(seed); }
int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The distribution includes both its ends, so Range(0, 3) asks for 0 to 2.
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(Engine());
}
float Random::Range(float min, float max) {
  if (max <= min) return min;
  // Generate in [0,1] so both ends can come up.
  double u = double(Engine()() >> 11) * (1.0 / 9007199254740991.0);
  return float(min + (max - min) * u);
}
float Random::Value() { return Range(0.f, 1.f); }

}  // namespace eng
