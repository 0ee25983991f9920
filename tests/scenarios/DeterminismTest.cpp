#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/GameStart.h"
#include "samples/SampleScenes.h"
#include "support/WorldHash.h"

namespace zelv {
namespace {

// Runs the sample scene with a seed and a scripted key press; returns the state hash.
uint64_t RunSample(uint32_t seed, int frames) {
  World world;
  GameStartOptions start;
  start.seed = seed;
  GameStart::Prepare(start);
  EXPECT_TRUE(samples::OpenScene("Sample"));
  for (int i = 0; i < frames; ++i) {
    if (i == 10) Input::system().QueueKey(KeyCode::W, true);
    if (i == 40) Input::system().QueueKey(KeyCode::W, false);
    // Uneven frame lengths exercise the fixed-step accumulator.
    world.RunFrame(i % 3 == 0 ? 1.0f / 30 : 1.0f / 90);
  }
  return testing::HashTransforms(world);
}

TEST(Determinism, SameSeedAndInputGiveTheSameState) {
  uint64_t a = RunSample(7, 300);
  uint64_t b = RunSample(7, 300);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, RunSample(7, 301));  // the scene does move
}

}  // namespace
}  // namespace zelv
