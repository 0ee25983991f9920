/*
 * Emits, moves and retires particles. Update or FixedUpdate, whichever useFixedStep selects,
 * passes the frame's time to Step, as do Prewarm and Simulate. Step ages and moves the living,
 * drops the dead, emits new ones through EmitOne and then refreshes the bounds. Play and Stop
 * switch emission alone: particles already born keep moving after a Stop, whereas a pause halts
 * the stepping from Update and FixedUpdate altogether.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/platform/Random.h"

namespace zelv {

ParticleSystem::ParticleSystem() {
  // Soft blended quads make poor shadow casters.
  shadowCastingMode = ShadowCastingMode::Off;
  receiveShadows = false;
}

void ParticleSystem::Awake() {
  if (!playOnAwake) return;
  // The prewarm waits for Start, before the first step and the first picture: an
  // emitter switched off or removed while its scene wakes (the snow of a summer
  // map) never spends it.
  deferPrewarm_ = true;
  Play();
  deferPrewarm_ = false;
}

void ParticleSystem::Start() {
  if (!prewarmPending_) return;
  // Reset first, so the prewarm runs once; a Stop between Awake and Start has cleared the flag
  // already.
  prewarmPending_ = false;
  Prewarm();
}

// Needs playing_ set, or Step would emit nothing. A duration of 5 takes about 150 steps and leaves
// time_ near 5.
void ParticleSystem::Prewarm() {
  for (float t = 0; t < duration; t += 1.0f / 30.0f) Step(1.0f / 30.0f);
}

// Runs before the first particle alone, since seeded_ is not reset: a later Play continues the
// random sequence, and a randomSeed changed by then has no effect.
void ParticleSystem::Seed() {
  uint32_t seed = randomSeed != 0 ? randomSeed : static_cast<uint32_t>(Random::generator()());
  rng_.seed(seed);
  seeded_ = true;
}

// After a pause this just resumes, keeping time_ and the emission debt; while playing it does
// nothing. From a stop it restarts both, but particles still alive stay.
void ParticleSystem::Play() {
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
  if (prewarm && looping) {
    if (deferPrewarm_) {
      prewarmPending_ = true;
    } else {
      Prewarm();
    }
  }
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  prewarmPending_ = false;
  paused_ = false;
  if (clear) Clear();
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds) {
  // 0.05 s becomes one step of 1/30 and one of about 0.017. The small threshold drops rounding
  // leftovers instead of stepping through them.
  while (seconds > 1e-6f) {
    float dt = std::min(seconds, 1.0f / 30.0f);
    Step(dt);
    seconds -= dt;
  }
}

void ParticleSystem::FixedUpdate() {
  if (useFixedStep && !paused_) Step(Time::deltaTime());
}

void ParticleSystem::Update() {
  if (!useFixedStep && !paused_) Step(Time::deltaTime());
}

void ParticleSystem::EmitOne() {
  // At the limit the birth is dropped, not postponed: Step has already taken it off the debt.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  if (!seeded_) Seed();  // late, so that a seed set after creation still counts
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  // Each pick advances rng_, so adding, removing or reordering picks changes what a fixed
  // randomSeed produces.
  auto pick = [&](const ParticleRange& r) { return r.min + (r.max - r.min) * u(rng_); };
  Particle p;
  Vector3 local = shapeCenter + (Vector3(u(rng_), u(rng_), u(rng_)) - Vector3(0.5f)) * shapeSize;
  Vector3 dir = Vec3::Normalized(direction);
  if (directionSpread > 0) {
    Vector3 r = Vec3::Normalized(Vector3(u(rng_), u(rng_), u(rng_)) * 2.0f - Vector3(1));
    // A spread of 0.25 mixes three parts of the set direction with one part random; 1 leaves just
    // the random one.
    dir = Vec3::Normalized(dir * (1 - directionSpread) + r * directionSpread);
  }
  Vector3 vel = dir * pick(startSpeed);
  // In world space the object's transform counts at birth only, so the particle does not follow
  // the object later; in local space it does.
  if (simulationSpace == ParticleSimulationSpace::World) {
    p.position = transform()->TransformPoint(local);
    p.velocity = transform()->TransformDirection(vel);
  } else {
    p.position = local;
    p.velocity = vel;
  }
  // The lower bound keeps a lifetime of zero or less from reaching the particle.
  p.lifetime = std::max(0.001f, pick(startLifetime));
  p.size = pick(startSize);
  p.color = startColor;
  p.phase = u(rng_) * 6.2831853f;
  particles_.push_back(p);
}

void ParticleSystem::Step(float dt) {
  if (dt <= 0) return;
  // Age and move the living particles; the dead leave.
  Vector3 gravity(0, -9.81f * gravityModifier, 0);
  // Local velocities use the object's axes, so gravity is turned into them; otherwise a tilted
  // emitter's particles would fall sideways.
  if (simulationSpace == ParticleSimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    Vector3 sway(0);
    if (swayStrength != 0) {
      float a = p.phase + p.age * swayFrequency * 6.2831853f;
      sway = Vector3(std::sin(a), 0, std::cos(a * 0.7f)) * swayStrength;
    }
    // Sway is added to the movement and not to the velocity, so it swings the particle without
    // building up speed.
    p.position += (p.velocity + sway) * dt;
  }
  // The dead go before emission, which frees their places under maxParticles. Particles born below
  // are first moved in the next step.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  if (playing_) {
    float emitTime = dt;
    // The last step counts only up to the end: with duration 5, time_ 4.99 and dt 0.033, emission
    // gets 0.01 s.
    if (!looping) emitTime = std::max(0.0f, std::min(dt, duration - time_));
    time_ += dt;
    // The fraction carries over between steps: 10 per second at 1/60 s adds about 0.17 a step, so
    // a particle comes roughly every sixth step.
    emitDebt_ += rateOverTime * emitTime;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) EmitOne();
    // A one-shot system counts as playing until its last particle has died, though isEmitting
    // turns false at duration.
    if (!looping && time_ >= duration && particles_.empty()) playing_ = false;
  }

  // Bounds of what is alive, or of the emission box when nothing is.
  if (particles_.empty()) {
    bounds_ = Bounds(shapeCenter, shapeSize).Transformed(transform()->localToWorldMatrix());
  } else {
    Vector3 mn = WorldPosition(particles_[0]), mx = mn;
    float maxSize = 0;
    for (const Particle& p : particles_) {
      Vector3 w = WorldPosition(p);
      mn = glm::min(mn, w);
      mx = glm::max(mx, w);
      maxSize = std::max(maxSize, p.size);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
    // The box so far encloses positions only, so it grows by the largest size to take in the
    // quads.
    bounds_.Expand(maxSize);
  }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

Bounds ParticleSystem::bounds() const {
  // With nothing alive and a stored box of no extent, the emission box is computed from the
  // present transform. Otherwise the answer dates from the last Step.
  if (particles_.empty() && bounds_.extents == Vector3(0))
    return Bounds(shapeCenter, shapeSize).Transformed(transform()->localToWorldMatrix());
  return bounds_;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Base<Renderer>()
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("prewarm", &ParticleSystem::prewarm)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("shapeCenter", &ParticleSystem::shapeCenter)
      .Field("shapeSize", &ParticleSystem::shapeSize)
      .Field("direction", &ParticleSystem::direction)
      .Field("directionSpread", &ParticleSystem::directionSpread)
      .Field("swayStrength", &ParticleSystem::swayStrength)
      .Field("swayFrequency", &ParticleSystem::swayFrequency)
      .Field("useFixedStep", &ParticleSystem::useFixedStep)
      .Field("randomSeed", &ParticleSystem::randomSeed);
}

}  // namespace zelv
