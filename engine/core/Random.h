#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The game's one random source. Headless runs seed it so that a run repeats exactly.
class Random {
 public:
  static void Seed(uint64_t seed);
  // Integers: inclusive minimum, exclusive maximum (returns min when max <= min).
  static int Range(int min, int maxExclusive);
  // Floats: both ends inclusive.
  static float Range(float min, float max);
  static float Value();  // [0, 1]
  static std::mt19937_64& Engine();
};

}  // namespace eng
