/*
 * Runs particle emitters through simulated frames and checks counts, positions and play state. The
 * tests share MakeEmitter and then override single fields before any frame runs. Expected counts
 * follow from rate times time, limited by lifetime, duration or maxParticles. A World must exist
 * before an emitter is made.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/render/ParticleSystem.h"

namespace zelv {
namespace {

// Particles move straight down at 1 m/s, so the distance fallen in metres equals the seconds
// simulated. The fixed seed keeps runs repeatable.
ParticleSystem* MakeEmitter(float rate, float lifetime) {
  auto* ps = GameObject::Create("Emitter")->AddComponent<ParticleSystem>();
  ps->rateOverTime = rate;
  ps->startLifetime = lifetime;
  ps->startSpeed = 1.0f;
  ps->direction = Vector3(0, -1, 0);
  ps->randomSeed = 5;
  return ps;
}

TEST(ParticleSystem, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
  World world;
  ParticleSystem* ps = MakeEmitter(50, 0.5f);
  world.RunFrames(30, 1.0f / 60);  // half a second
  // 50 per second for 0.5 s gives 25, and none has outlived its 0.5 s yet.
  EXPECT_NEAR(ps->particleCount(), 25, 1);
  world.RunFrames(60, 1.0f / 60);  // steady state: rate x lifetime
  EXPECT_NEAR(ps->particleCount(), 25, 2);
  ps->Stop();
  // 40 frames are 0.67 s, longer than the 0.5 s lifetime, so the last particle emitted before Stop
  // is gone too.
  world.RunFrames(40, 1.0f / 60);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isEmitting());
}

TEST(ParticleSystem, HoldsAtMostMaxParticlesAndAOneShotEnds) {
  World world;
  ParticleSystem* ps = MakeEmitter(1000, 10);
  ps->maxParticles = 40;
  world.RunFrames(30, 1.0f / 60);
  // Without the cap, 0.5 s at 1000 per second would give 500, and none dies within its 10 s.
  EXPECT_EQ(ps->particleCount(), 40);

  ParticleSystem* once = MakeEmitter(100, 0.2f);
  once->looping = false;
  once->duration = 0.1f;
  // Six frames are 0.1 s, the whole duration: 100 per second gives about 10, all still inside
  // their 0.2 s lifetime.
  world.RunFrames(6, 1.0f / 60);
  int emitted = once->particleCount();
  EXPECT_NEAR(emitted, 10, 1);
  world.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(once->particleCount(), 0);
  EXPECT_FALSE(once->isPlaying());
}

TEST(ParticleSystem, WorldSpaceParticlesStayWhenTheEmitterMoves) {
  World world;
  ParticleSystem* local = MakeEmitter(0, 10);
  ParticleSystem* global = MakeEmitter(0, 10);
  global->simulationSpace = ParticleSimulationSpace::World;
  for (ParticleSystem* ps : {local, global}) {
    ps->startSpeed = 0.0f;
    ps->shapeSize = Vector3(0);
    ps->Emit(1);
    ps->transform()->SetPosition({10, 0, 0});
  }
  // A local particle is stored relative to its emitter and follows it to x = 10; a world one stays
  // where it was emitted.
  EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 10, 1e-4f);
  EXPECT_NEAR(global->WorldPosition(global->particles()[0]).x, 0, 1e-4f);
}

TEST(ParticleSystem, AdvancesInFixedStepsOrFrameStepsAndFreezesWhenPaused) {
  World world;
  ParticleSystem* frames = MakeEmitter(0, 100);
  ParticleSystem* fixed = MakeEmitter(0, 100);
  fixed->useFixedStep = true;
  for (ParticleSystem* ps : {frames, fixed}) {
    ps->shapeSize = Vector3(0);
    ps->gravityModifier = 0;
    ps->Emit(1);
  }
  // 0.1 s of frames of 1/30 s: both fall 0.1 m; fixed steps of 0.02 s add up the same.
  world.RunFrames(3, 1.0f / 30);
  EXPECT_NEAR(frames->particles()[0].position.y, -0.1f, 1e-4f);
  // The tolerance is one fixed step, 0.02 s at 1 m/s, since the last step may still be pending.
  EXPECT_NEAR(fixed->particles()[0].position.y, -0.1f, 0.021f);
  const float y = frames->particles()[0].position.y, fy = fixed->particles()[0].position.y;
  Time::SetTimeScale(0);
  world.RunFrames(10, 1.0f / 30);
  EXPECT_FLOAT_EQ(frames->particles()[0].position.y, y);
  EXPECT_FLOAT_EQ(fixed->particles()[0].position.y, fy);
  // Time must run again before the pause check, or stopped time alone would make it pass.
  Time::SetTimeScale(1);
  frames->Pause();
  world.RunFrames(3, 1.0f / 30);
  EXPECT_FLOAT_EQ(frames->particles()[0].position.y, y);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
  auto run = [] {
    World world;
    ParticleSystem* ps = MakeEmitter(30, 5);
    ps->shapeSize = Vector3(10, 1, 10);
    ps->directionSpread = 0.3f;
    world.RunFrames(20, 1.0f / 60);
    std::vector<Vector3> out;
    for (const Particle& p : ps->particles()) out.push_back(p.position);
    return out;
  };
  // Each run builds and destroys its own World, so nothing carries over, and the positions must
  // match exactly.
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace zelv
