/*
 * Serves all draws from one process-wide Mersenne Twister, seeded from the random device on first
 * use until InitState reseeds it.
 */
#include "engine/platform/Random.h"

namespace zelv {

namespace {
std::mt19937& Gen() {
  static std::mt19937 gen(std::random_device{}());
  return gen;
}
}  // namespace

void Random::InitState(uint32_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes its upper bound, hence the minus one: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw from 24 bits so the result is the same on every standard library.
  uint32_t bits = Gen()() >> 8;
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return minInclusive + t * (maxInclusive - minInclusive);
}

float Random::value() { return Range(0.0f, 1.0f); }

std::mt19937& Random::generator() { return Gen(); }

}  // namespace zelv
