// The cost of running a fleet: frames of one fixed step each with N cars (two bogies
// of four wheel sets, a root with its sub-objects and timed tasks) driving round a
// closed loop of track points 2 m apart, one of them the player's.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Engine.h"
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

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
