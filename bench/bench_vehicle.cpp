// The cost of running a fleet. FleetFrame: frames of one fixed step each with N cars
// built in code (two bogies of four wheel sets, a root with its sub-objects and timed
// tasks, no colliders, renderers or sounds) driving round a closed loop of track points
// 2 m apart, one of them the player's. TemplateCar*: the same with copies of the real
// T3SU template (colliders and door zones, 110 renderers, animators, sounds): one fixed
// step alone, and a whole frame but its drawing. SpawnCar: one more copy among many.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "engine/Engine.h"
#include "bench/support/TemplateFleet.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

// A circle of `points` points, 2 m apart.
WaypointContainer* Loop(int points) {
  const float radius = 2.0f * points / (2 * Mathf::PI);
  GameObject* g = GameObject::Create("Loop");
  auto* segment = g->AddComponent<WaypointContainer>();
  for (int i = 0; i < points; ++i) {
    const float a = 2 * Mathf::PI * i / points;
    GameObject* p = GameObject::Create("P" + std::to_string(i), g->transform());
    p->transform()->SetPosition({radius * std::sin(a), 0, radius * std::cos(a)});
    segment->waypoints.emplace_back(p->AddComponent<Waypoint>());
  }
  return segment;
}

void BM_FleetFrame(benchmark::State& state) {
  World world;
  const int cars = static_cast<int>(state.range(0));
  const int points = cars * 10;  // 20 m of track per car
  WaypointContainer* loop = Loop(points);
  testing::MakeDrivingUI();
  for (int i = 0; i < cars; ++i) {
    testing::CarPlan plan;
    plan.name = "Car" + std::to_string(i);
    plan.route = loop;
    const int rear = i * 10;
    plan.rearPosition = loop->waypoints[rear]->transform()->position();
    plan.frontPosition = loop->waypoints[rear + 5]->transform()->position();
    plan.rearIndex = rear + 1;
    plan.frontIndex = rear + 6;
    testing::Car car = testing::BuildCar(plan);
    for (Bogie* b : {car.front, car.rear}) {
      for (int w = 0; w < 4; ++w) b->Wheels.emplace_back(GameObject::Create("Wheel", b->transform())->transform());
    }
    car.tram->playerHere = i == 0;
    car.tram->speed = 8;
    car.Start();
  }
  world.RunFrame(0.02f);
  for (auto _ : state) world.RunFrame(0.02f);
  state.SetItemsProcessed(state.iterations() * cars);
}
BENCHMARK(BM_FleetFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);


// The loop with the physics step timed on its own (physics_us: its share of a frame).
PlayerLoopSystem TimingPhysics(PlayerLoopSystem loop, double& seconds) {
  for (PlayerLoopSystem& phase : loop.subSystemList) {
    for (PlayerLoopSystem& sub : phase.subSystemList) {
      if (sub.type != "PhysicsFixedUpdate") continue;
      sub.updateDelegate = [step = sub.updateDelegate, &seconds] {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      };
    }
  }
  return loop;
}

void RunTemplateFleet(benchmark::State& state, const PlayerLoopSystem& measured) {
  World world;
  const int cars = static_cast<int>(state.range(0));
  bench::TemplateFleet fleet(cars);
  testing::MakeDrivingUI();
  for (int i = 0; i < cars; ++i) fleet.Place();
  world.RunFrames(3, 0.02f);  // everything awake and started
  double physicsSeconds = 0;
  world.SetPlayerLoop(TimingPhysics(measured, physicsSeconds));
  world.RunFrame(0.02f);
  physicsSeconds = 0;
  for (auto _ : state) world.RunFrame(0.02f);
  state.SetItemsProcessed(state.iterations() * cars);
  state.counters["objects"] = static_cast<double>(world.objectCount());
  state.counters["physics_us"] = physicsSeconds / static_cast<double>(state.iterations()) * 1e6;
}

void BM_TemplateCarFixedStep(benchmark::State& state) { RunTemplateFleet(state, bench::FixedStepOnly()); }
BENCHMARK(BM_TemplateCarFixedStep)->Arg(100)->Arg(1000)->ArgName("cars")->Unit(benchmark::kMicrosecond);

void BM_TemplateCarFrameWithoutDrawing(benchmark::State& state) { RunTemplateFleet(state, bench::WithoutRender()); }
BENCHMARK(BM_TemplateCarFrameWithoutDrawing)->Arg(100)->Arg(1000)->ArgName("cars")->Unit(benchmark::kMicrosecond);

// Spawning one more car with a fleet present, as the spawner does (one car a frame):
// the template copy wakes and enables, then its components start. The copy is removed
// again outside the timing, so every iteration spawns among the same number of cars.
void BM_SpawnCar(benchmark::State& state) {
  World world;
  const int present = static_cast<int>(state.range(0));
  bench::TemplateFleet fleet(present + 1);
  testing::MakeDrivingUI();
  for (int i = 0; i < present; ++i) fleet.Place();
  world.RunFrames(2, 0.02f);
  world.SetPlayerLoop(bench::StartCallsOnly());
  using Clock = std::chrono::steady_clock;
  double removeSeconds = 0;
  for (auto _ : state) {
    Tram* car = fleet.Place();
    world.RunFrame(0);  // the new car's Start calls
    state.PauseTiming();
    auto t0 = Clock::now();
    Object::DestroyImmediate(car->transform()->root()->gameObject());
    removeSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    fleet.cars.pop_back();
    state.ResumeTiming();
  }
  state.counters["remove_ms"] = removeSeconds / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_SpawnCar)->Arg(100)->Arg(1000)->ArgName("present")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
