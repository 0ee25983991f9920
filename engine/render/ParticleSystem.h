#pragma once
// A simple particle emitter, enough for falling snow, rain or smoke puffs: particles
// are born at a steady rate at random points of a box, fly along a start direction,
// fall with gravity, sway sideways and die after their lifetime. They are drawn as
// camera-facing quads with the renderer's material (a soft round dot by default).
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Renderer.h"

namespace zelv {

enum class ParticleSimulationSpace { Local, World };
ZELV_ENUM_NAMES(ParticleSimulationSpace, {{"Local", ParticleSimulationSpace::Local},
                                          {"World", ParticleSimulationSpace::World}})

// A value picked uniformly between min and max for each new particle.
struct ParticleRange {
  float min = 0, max = 0;
  ParticleRange() = default;
  ParticleRange(float v) : min(v), max(v) {}
  ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// In files: a number, [min, max] or {"min": a, "max": b}.
template <>
struct FieldCodec<ParticleRange> {
  static void Read(const Json& v, ParticleRange& out, ReadContext& ctx);
};

struct Particle {
  Vector3 position{0};  // in the simulation space
  Vector3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color = Color::white();
  float phase = 0;  // offsets the sway so particles do not move in step
};

class ParticleSystem : public Renderer {
 public:
  ZELV_COMPONENT(ParticleSystem)
  ParticleSystem();

  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;  // seconds of emission when not looping
  // A looping system starts as if it had run for `duration` (playing on awake: from
  // its Start, so an emitter removed as its scene wakes costs nothing).
  bool prewarm = false;
  ParticleRange startLifetime{5};
  ParticleRange startSpeed{5};
  ParticleRange startSize{1};
  Color startColor = Color::white();
  float gravityModifier = 0;  // multiples of 9.81 m/s² downwards
  int maxParticles = 1000;
  float rateOverTime = 10;  // particles per second
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  // Emission box in the object's space.
  Vector3 shapeCenter{0, 0, 0};
  Vector3 shapeSize{1, 1, 1};
  // Start direction in the object's space; `directionSpread` 0..1 mixes in a random one.
  Vector3 direction{0, 0, 1};
  float directionSpread = 0;
  // Sideways sway: speed in m/s and turns per second.
  float swayStrength = 0;
  float swayFrequency = 0.5f;
  // Advance in fixed steps (FixedUpdate) instead of frame steps.
  bool useFixedStep = false;
  // 0 draws a seed from the engine's random generator at Play.
  uint32_t randomSeed = 0;

  static void Reflect(TypeBuilder<ParticleSystem>& t);

  void Play();
  // Stops emitting; with clear the living particles go too.
  void Stop(bool clear = false);
  void Pause();
  void Clear();
  // Emits `count` particles at once (even when stopped).
  void Emit(int count);
  // Advances the simulation by `seconds` (in steps of at most 1/30 s).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !paused_ && (looping || time_ < duration); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  // A particle's position in world space.
  Vector3 WorldPosition(const Particle& p) const;
  Bounds bounds() const override;
  RendererKind kind() const override { return RendererKind::Particles; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void Step(float dt);
  void Prewarm();
  void EmitOne();
  void Seed();
  std::vector<Particle> particles_;
  std::mt19937 rng_;
  bool seeded_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool deferPrewarm_ = false;
  bool prewarmPending_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  Bounds bounds_;
};

}  // namespace zelv
