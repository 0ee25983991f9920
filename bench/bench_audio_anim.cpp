// The per-frame cost of sound and animation: the audio system handing every playing
// voice to the device (the null twin and OpenAL), animators of walking passengers,
// and the one-off costs of reading a WAV file and synthesising the sounds.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"

namespace zelv {
namespace {

// Positioned, looping sources around a moving listener, as cars on a map.
void AudioFrame(benchmark::State& state, AudioBackendKind kind) {
  World world;
  AudioSystem& audio = world.Service<AudioSystem>();
  audio.UseBackend(kind);
  if (kind == AudioBackendKind::OpenAL && audio.isNullBackend()) {
    state.SkipWithError("no OpenAL device");
    return;
  }
  auto* listener = GameObject::Create("camera")->AddComponent<AudioListener>();
  auto clip = SoundSynth::MotorHum();
  for (int i = 0; i < state.range(0); ++i) {
    auto* g = GameObject::Create("car");
    g->SetActive(false);
    auto* s = g->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->spatialBlend = 1;
    s->minDistance = 5;
    g->transform()->SetPosition(Vector3(i * 7 % 300, 0, i * 13 % 300));
    g->SetActive(true);
  }
  world.RunFrame(0.02f);
  float x = 0;
  for (auto _ : state) {
    x += 0.1f;
    listener->transform()->SetPosition(Vector3(x, 1.5f, 0));
    world.RunFrame(0.02f);
  }
  state.counters["deviceVoices"] = audio.deviceVoiceCount();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AudioFrameNull(benchmark::State& state) { AudioFrame(state, AudioBackendKind::Null); }
void BM_AudioFrameOpenAL(benchmark::State& state) { AudioFrame(state, AudioBackendKind::OpenAL); }
BENCHMARK(BM_AudioFrameNull)->Arg(16)->Arg(128);
BENCHMARK(BM_AudioFrameOpenAL)->Arg(16)->Arg(128);

// Walking passengers: a bobbing PingPong state each, always moving.
void BM_WalkerAnimators(benchmark::State& state) {
  World world;
  AnimatorController walker;
  AnimTrack bob;
  bob.path = "Body";
  bob.to = {0, 0.05f, 0};
  walker.states = {AnimState{"Walk", "Walk", 0.3f, AnimEasing::EaseInOut, AnimWrap::PingPong, {bob}}};
  for (int i = 0; i < state.range(0); ++i) {
    auto* g = GameObject::Create("walker");
    GameObject::Create("Body", g->transform());
    auto* a = g->AddComponent<Animator>();
    a->SetController(walker);
    a->SetBool("Walk", true);
  }
  world.RunFrame(0.02f);
  for (auto _ : state) world.RunFrame(0.02f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkerAnimators)->Arg(100)->Arg(1000);

// Doors of a parked fleet: finished animators that should cost next to nothing.
void BM_SettledDoorAnimators(benchmark::State& state) {
  World world;
  AnimTrack slide;
  slide.path = "Leaf";
  slide.to = {0.6f, 0, 0};
  AnimatorController door = AnimatorController::TwoState("Open", "Close", {slide}, 1.0f);
  for (int i = 0; i < state.range(0); ++i) {
    auto* g = GameObject::Create("door");
    GameObject::Create("Leaf", g->transform());
    g->AddComponent<Animator>()->SetController(door);
  }
  world.RunFrames(3, 0.02f);
  for (auto _ : state) world.RunFrame(0.02f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SettledDoorAnimators)->Arg(1000);

void BM_DecodeWav(benchmark::State& state) {
  // One second of CD-quality stereo.
  AudioClip clip("music", 2, 44100, std::vector<int16_t>(88200, 1234));
  const std::vector<uint8_t> bytes = clip.EncodeWAV();
  for (auto _ : state) benchmark::DoNotOptimize(AudioClip::DecodeWAV(bytes, "music"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeWav);

void BM_SynthesiseAll(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : SoundSynth::Names()) benchmark::DoNotOptimize(SoundSynth::ByName(name));
  }
}
BENCHMARK(BM_SynthesiseAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
