#pragma once
// The game's random generator service. One generator for the process; tests seed it
// so that runs repeat exactly.
#include <cstdint>
#include <random>

namespace zelv {

class Random {
 public:
  static void InitState(uint32_t seed);
  // Whole numbers in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Floats in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  static float value();
  static std::mt19937& generator();
};

}  // namespace zelv
