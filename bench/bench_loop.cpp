// The cost of the frame loop: one fixed step of 1,000 objects with one stepping
// component each, a frame with its Update and timed tasks, and the teardown of a
// scene of N stepping objects (which should grow with N, not N squared).
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace zelv {
namespace {

class Drifter : public Component {
 public:
  ZELV_COMPONENT(Drifter)
  Vector3 velocity{1, 0, 0.5f};
  void FixedUpdate() override {
    Transform* t = transform();
    t->SetPosition(t->position() + velocity * Time::deltaTime());
  }
};

void BuildObjects(int n) {
  for (int i = 0; i < n; ++i) {
    auto* g = GameObject::Create("obj" + std::to_string(i));
    g->transform()->SetPosition(Vector3(i % 100, 0, i / 100));
    g->AddComponent<Drifter>();
  }
}

void BM_FixedStep1000(benchmark::State& state) {
  World world;
  BuildObjects(static_cast<int>(state.range(0)));
  world.RunFrame(0.02f);  // starts everything
  for (auto _ : state) {
    world.RunFrame(0.02f);  // exactly one fixed step per frame
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FixedStep1000)->Arg(1000);

class Ticker : public Component {
 public:
  ZELV_COMPONENT(Ticker)
  int ticks = 0;
  void OnEnable() override {
    StartCoroutine([](Ticker* self) -> Task {
      while (true) {
        self->ticks++;
        co_await WaitForSeconds(0.1);
      }
    }(this));
  }
};

void BM_FrameWithTasks(benchmark::State& state) {
  World world;
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("t")->AddComponent<Ticker>();
  for (auto _ : state) world.RunFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTasks)->Arg(1000);

// Leaving a scene of N stepping objects for an empty one: every object destroyed.
void BM_SceneTeardown(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  SceneManager::SetBuildList({
      SceneEntry{"Empty", "", [](Scene&) { return true; }},
      SceneEntry{"Crowd", "", [n](Scene&) {
                   BuildObjects(n);
                   return true;
                 }},
  });
  for (auto _ : state) {
    state.PauseTiming();
    SceneManager::LoadScene(1);
    world.RunFrame(0.02f);  // starts everything
    state.ResumeTiming();
    SceneManager::LoadScene(0);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneTeardown)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
