// The cost of the traffic simulation on a generated network: rings of track in a grid,
// each a circle of four quarter segments joined by converging switches, with a passing
// loop (a diverging switch by route, a converging one back, a block signal on the loop),
// a traffic light with a stop line for the bots, blinker zones before the split, and 16
// bot-driven copies of the T3SU template per ring on routes "1" and "2". Before timing,
// 15 s of traffic run, so the bots drive, queue at red and wait for the loop.
//
//   TrafficStep:  one fixed step (bot sensors and checks, the collision guard, switch and
//                 signal zones, bogies, the physics step), for 100 and 1,000 bots.
//                 Both sizes time the same 100 steps (2 s of traffic) after the warm-up,
//                 so that they compare the same state of the traffic: left to run as long
//                 as the library likes, the small network drives on for half a minute
//                 into queues of standing cars, which cost less, and looks cheaper per car.
//   TrafficFrame: one frame of one fixed step without drawing: the above, the frame
//                 steps and the timed tasks (the speed ramps, the check loops, the lights).
//   SensorRays*:  the bots' 3 sensor rays each (3,000 for 1,000 bots) through the engine's
//                 ray cast, through the grid of colliders tagged "Tram" the bots ask, and
//                 the same rays on a raw Bullet world holding the same boxes.
//
//   bench_traffic --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/TemplateFleet.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/Game.h"
#include "game/signals/SignalSystem.h"
#include "game/signals/TrafficLight.h"
#include "game/track/BlinkerActivator.h"
#include "game/track/Strelka.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/ObstacleGrid.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

constexpr int kCarsPerRing = 16;
constexpr float kRadius = 76.0f;     // a circle of about 477 m: 30 m of track per car
constexpr float kLoopInset = 8.0f;   // the passing loop runs this far inside the circle
constexpr float kPointStep = 3.0f;   // metres between track points
constexpr float kRingSpacing = 200.0f;

using Chain = std::vector<Vector3>;

WaypointContainer* Segment(const std::string& name, const Chain& pts, Transform* parent) {
  GameObject* g = GameObject::Create(name, parent);
  auto* s = g->AddComponent<WaypointContainer>();
  for (size_t i = 0; i < pts.size(); ++i) {
    GameObject* p = GameObject::Create(std::to_string(i), g->transform());
    p->transform()->SetPosition(pts[i]);
    s->waypoints.emplace_back(p->AddComponent<Waypoint>());
  }
  return s;
}

// A trigger box on layer 2 (never hit by the sensors), `length` along the track.
GameObject* Zone(const std::string& name, Vector3 at, Vector3 along, Transform* parent, Vector3 size = {5, 4, 4}) {
  GameObject* g = GameObject::Create(name, parent);
  g->layer = 2;
  g->transform()->SetPositionAndRotation(at + Vector3(0, 2, 0), Quat::LookRotation(along, Vec3::up));
  auto* box = g->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize(size);
  return g;
}

GameObject* Blocker(const std::string& name, Vector3 at, Vector3 along, Transform* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->tag = "Tram";
  g->transform()->SetPositionAndRotation(at + Vector3(0, 1.5f, 0), Quat::LookRotation(along, Vec3::up));
  g->AddComponent<BoxCollider>()->SetSize({3, 3, 0.4f});
  return g;
}

// One ring at `centre`, anticlockwise seen from above.
struct Ring {
  std::vector<WaypointContainer*> quarters;  // Q0..Q3 round the circle
  WaypointContainer* loop = nullptr;         // beside Q2, inside the circle
  Vector3 centre;

  Vector3 On(float angle, float radius) const {
    return centre + Vector3(radius * std::cos(angle), 0, radius * std::sin(angle));
  }
  Vector3 Tangent(float angle) const { return {-std::sin(angle), 0, std::cos(angle)}; }

  Ring(Vector3 c, int index) : centre(c) {
    GameObject* root = GameObject::Create("Ring" + std::to_string(index));
    const int perQuarter = static_cast<int>(std::round(0.5f * Mathf::PI * kRadius / kPointStep));
    for (int q = 0; q < 4; ++q) {
      Chain pts;
      for (int i = 0; i <= perQuarter; ++i) pts.push_back(On(0.5f * Mathf::PI * (q + static_cast<float>(i) / perQuarter), kRadius));
      quarters.push_back(Segment("Q" + std::to_string(q), pts, root->transform()));
    }
    Chain inner;
    for (int i = 0; i <= perQuarter; ++i) {
      const float t = static_cast<float>(i) / perQuarter;
      const float swing = t < 0.3f ? 0.5f - 0.5f * std::cos(Mathf::PI * t / 0.3f)
                          : t > 0.7f ? 0.5f - 0.5f * std::cos(Mathf::PI * (1 - t) / 0.3f) : 1.0f;
      inner.push_back(On(0.5f * Mathf::PI * (2 + t), kRadius - kLoopInset * swing));
    }
    loop = Segment("Loop", inner, root->transform());
    // Converging switches at the quarters' ends, four points before.
    auto join = [&](WaypointContainer* from, WaypointContainer* to, const std::string& name) {
      const int at = from->count() - 5;
      const Vector3 p = from->waypoints[at]->transform()->position();
      const Vector3 d = from->waypoints[at + 1]->transform()->position() - p;
      auto* s = Zone(name, p, d, root->transform())->AddComponent<Strelka>();
      s->type = Strelka::Type::Сходная;
      s->shodnaya.route = to;
    };
    join(quarters[0], quarters[1], "Join0");
    join(quarters[2], quarters[3], "Join2");
    join(loop, quarters[3], "JoinLoop");
    join(quarters[3], quarters[0], "Join3");
    {
      const int at = quarters[1]->count() - 5;
      const Vector3 p = quarters[1]->waypoints[at]->transform()->position();
      const Vector3 d = quarters[1]->waypoints[at + 1]->transform()->position() - p;
      auto* s = Zone("Split", p, d, root->transform())->AddComponent<Strelka>();
      s->type = Strelka::Type::Разводная;
      s->razvodnaya.left = loop;
      s->razvodnaya.right = quarters[2];
      s->razvodnaya.toLeft = {"2"};
      s->razvodnaya.toRight = {"1"};
      const Vector3 before = quarters[1]->waypoints[at - 10]->transform()->position();
      auto* zone = Zone("Blinkers", before, d, root->transform())->AddComponent<BlinkerActivator>();
      zone->routesToLeft = {"2"};
      zone->routesToRight = {"1"};
      auto* off = Zone("BlinkersOff", quarters[3]->waypoints[5]->transform()->position(), d, root->transform());
      off->AddComponent<BlinkerActivator>()->toDisable = true;
    }
    // The loop's block: from near its middle to its end; its stop line before.
    {
      // Far enough in that a car waiting at it stands clear of the main line.
      const float entry = 0.5f * Mathf::PI * (2 + 0.45f);
      GameObject* g = GameObject::Create("LoopBlock", root->transform());
      g->layer = 2;
      const float mid = 0.5f * Mathf::PI * 2.72f;
      g->transform()->SetPositionAndRotation(On(mid, kRadius - kLoopInset) + Vector3(0, 1.5f, 0),
                                             Quat::LookRotation(Tangent(mid), Vec3::up));
      auto* box = g->AddComponent<BoxCollider>();
      box->SetIsTrigger(true);
      box->SetSize({5, 3, 0.5f * Mathf::PI * 0.5f * kRadius});
      auto* signal = g->AddComponent<SignalSystem>();
      GameObject* red = Blocker("EntryLine", On(entry - 0.03f, kRadius - kLoopInset), Tangent(entry), root->transform());
      red->transform()->SetParent(g->transform());
      signal->redLights = {red};
    }
    // A traffic light halfway round Q0, its stop line red for the track.
    {
      GameObject* g = GameObject::Create("Crossing", root->transform());
      auto* light = g->AddComponent<TrafficLight>();
      const float a = 0.25f * Mathf::PI;
      GameObject* red = Blocker("StopLine", On(a, kRadius), Tangent(a), g->transform());
      light->redLightX = {red};
      light->XTime = 12;
      light->ZTime = 12;
      light->bufferTime = 4;
    }
  }
};

struct TrafficNetwork {
  std::vector<std::unique_ptr<Ring>> rings;
  std::vector<Tram*> bots;
  TemplateRef model;

  explicit TrafficNetwork(int cars) {
    RegisterGame();
    model = SceneFile::LoadTemplate("templates/T3SU.json");
    testing::MakeDrivingUI();
    const int count = (cars + kCarsPerRing - 1) / kCarsPerRing;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int r = 0; r < count; ++r) {
      rings.push_back(std::make_unique<Ring>(Vector3((r % side) * kRingSpacing, 0, (r / side) * kRingSpacing), r));
    }
    for (int i = 0; i < cars; ++i) Place(*rings[i / kCarsPerRing], i % kCarsPerRing, i);
  }

  // The k-th car of a ring, spread evenly round it, its bogies on the quarter they stand on.
  void Place(Ring& ring, int k, int number) {
    const float step = 2 * Mathf::PI / kCarsPerRing;
    const float rearAngle = step * (static_cast<float>(k) + 0.5f);
    const Vector3 rear = ring.On(rearAngle, kRadius);
    const float frontAngle = rearAngle + 6.4f / kRadius;
    GameObject* car = Instantiate(model, rear, Quat::LookRotation(ring.On(frontAngle, kRadius) - rear, Vec3::up));
    car->name = "T3SU (" + std::to_string(number) + ")";
    Tram* tram = car->GetComponentInChildren<Tram>();
    for (Bogie* b : car->GetComponentsInChildren<Bogie>()) {
      const Vector3 p = b->transform()->position() - ring.centre;
      float angle = std::atan2(p.z, p.x);
      if (angle < 0) angle += 2 * Mathf::PI;
      const int quarter = std::min(3, static_cast<int>(angle / (0.5f * Mathf::PI)));
      WaypointContainer* s = ring.quarters[quarter];
      const float within = (angle - quarter * 0.5f * Mathf::PI) / (0.5f * Mathf::PI);
      b->waypointContainer = s;
      b->currentWaypointIndex = std::min(s->count() - 1, static_cast<int>(std::floor(within * (s->count() - 1))) + 1);
    }
    tram->currentRoute = ring.quarters[std::min(3, static_cast<int>(rearAngle / (0.5f * Mathf::PI)))];
    tram->route = k % 2 == 0 ? "1" : "2";
    tram->AI = true;
    bots.push_back(tram);
  }
};

// Profiling the timed steps alone: with ZELV_PERF_FIFO naming the control fifo of
// `perf record --control=fifo:CTL -D -1`, sampling is switched on for the timed steps
// only, and ZELV_BENCH_EXTRA_STEPS runs that many more of them while it is on.
void PerfControl(const char* command) {
  if (const char* path = getenv("ZELV_PERF_FIFO")) {
    if (FILE* f = fopen(path, "w")) {
      fputs(command, f);
      fclose(f);
    }
  }
}

void RunTraffic(benchmark::State& state, const PlayerLoopSystem& measured) {
  World world;
  const int cars = static_cast<int>(state.range(0));
  TrafficNetwork network(cars);
  world.RunSeconds(15, 0.02f);
  world.SetPlayerLoop(measured);
  world.RunFrame(0.02f);
  PerfControl("enable\n");
  for (auto _ : state) world.RunFrame(0.02f);
  if (const char* extra = getenv("ZELV_BENCH_EXTRA_STEPS")) {
    for (int i = atoi(extra); i > 0; --i) world.RunFrame(0.02f);
  }
  PerfControl("disable\n");
  int moving = 0, braking = 0;
  if (getenv("ZELV_BENCH_DEBUG")) {
    for (int i = 0; i < 16; ++i) {
      Tram* t = network.bots[i];
      GameObject* w = t->botControl.whoISee.get();
      Tram* touch = t->collisionGuard.touching();
      printf("%s r%s speed %.2f seg %s:%d sees %s %s touch %s stop %d drive %d brake %d sc %d rc %d/%d rails %d\n", t->prefab->name.c_str(), t->route.c_str(), t->speed,
             t->move._frontBogie->waypointContainer->gameObject()->name.c_str(), t->move._frontBogie->currentWaypointIndex,
             w ? w->name.c_str() : "-",
             w && w->transform()->parent() ? w->transform()->parent()->gameObject()->name.c_str() : "",
             touch ? touch->prefab->name.c_str() : "-", t->botControl.isStopped, t->botControl.isDriving,
             t->botControl.useBrake, t->botControl.speedCoroutine.IsRunning(), (bool)t->botControl.resumeCoroutine,
             t->botControl.resumeCoroutine.IsRunning(), t->move.RailsEndAhead());
    }
  }
  for (Tram* t : network.bots) {
    moving += t->speed > 0.1f;
    braking += t->botControl.useBrake;
  }
  state.SetItemsProcessed(state.iterations() * cars);
  state.counters["moving"] = moving;
  state.counters["braking"] = braking;
}

void BM_TrafficStep(benchmark::State& state) { RunTraffic(state, bench::FixedStepOnly()); }
BENCHMARK(BM_TrafficStep)->Arg(100)->Arg(1000)->ArgName("bots")->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_TrafficFrame(benchmark::State& state) { RunTraffic(state, bench::WithoutRender()); }
BENCHMARK(BM_TrafficFrame)->Arg(100)->Arg(1000)->ArgName("bots")->Iterations(100)->Unit(benchmark::kMicrosecond);

struct Ray {
  Vector3 origin, direction;
  float length;
};

// The rays the bots cast in a step of running traffic, and every collider the rays can
// meet (all but layer 2, as the sensors' mask), as boxes.
struct SensorScene {
  World world;
  std::unique_ptr<TrafficNetwork> network;
  std::vector<Ray> rays;
  struct Box {
    Vector3 centre, halfExtents;
    Quaternion rotation;
  };
  std::vector<Box> boxes;

  explicit SensorScene(int cars) {
    network = std::make_unique<TrafficNetwork>(cars);
    world.RunSeconds(15, 0.02f);
    for (Tram* t : network->bots) {
      const BotControl& b = t->botControl;
      for (auto [side, shift] : {std::pair{-1.0f, -0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}}) {
        rays.push_back({b.GetSensorStart(side), b.GetSensorDir(shift), b.sensorLength});
      }
    }
    for (Collider* c : FindObjectsOfType<Collider>()) {
      if (!c->enabled() || c->gameObject()->layer == 2) continue;
      const ColliderShape s = c->worldShape();
      if (s.kind == ColliderShape::Kind::Box) boxes.push_back({s.center, s.halfExtents, s.rotation});
    }
  }
};

void SetRayCounters(benchmark::State& state, size_t rays, int hits) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays));
  state.counters["rays"] = static_cast<double>(rays);
  state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(rays),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(rays);
}

void BM_SensorRaysEngine(benchmark::State& state) {
  SensorScene scene(static_cast<int>(state.range(0)));
  int hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : scene.rays) hits += Physics::Raycast(r.origin, r.direction, hit, r.length);
    benchmark::DoNotOptimize(hits);
  }
  SetRayCounters(state, scene.rays.size(), hits);
}
BENCHMARK(BM_SensorRaysEngine)->Arg(1000)->ArgName("bots")->Unit(benchmark::kMicrosecond);

// The same rays the way the bots cast them: the grid of colliders tagged "Tram" gives
// the candidates round each bot's three rays, and each ray takes its nearest hit.
void BM_SensorRaysGrid(benchmark::State& state) {
  SensorScene scene(static_cast<int>(state.range(0)));
  std::vector<ColliderShape> candidates;
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (size_t r = 0; r + 2 < scene.rays.size(); r += 3) {
      Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (size_t k = r; k < r + 3; ++k) {
        const Vector3 end = scene.rays[k].origin + scene.rays[k].direction * scene.rays[k].length;
        lo = glm::min(lo, glm::min(scene.rays[k].origin, end));
        hi = glm::max(hi, glm::max(scene.rays[k].origin, end));
      }
      candidates.clear();
      ObstacleGrid::Get().Visit(lo, hi, [&](const ObstacleGrid::Entry& e) {
        if (e.collider->gameObject()->layer != 2) candidates.push_back(e.shape);
      });
      for (size_t k = r; k < r + 3; ++k) {
        float t, best = scene.rays[k].length;
        bool any = false;
        Vector3 n;
        for (const ColliderShape& shape : candidates) {
          if (shape.Raycast(scene.rays[k].origin, scene.rays[k].direction, best, t, n)) any = true, best = t;
        }
        hits += any;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  SetRayCounters(state, scene.rays.size(), hits);
}
BENCHMARK(BM_SensorRaysGrid)->Arg(1000)->ArgName("bots")->Unit(benchmark::kMicrosecond);

void BM_SensorRaysBullet(benchmark::State& state) {
  SensorScene scene(static_cast<int>(state.range(0)));
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld bullet(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const SensorScene::Box& b : scene.boxes) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.halfExtents.x, b.halfExtents.y, b.halfExtents.z)));
    objects.push_back(std::make_unique<btCollisionObject>());
    const Quaternion& q = b.rotation;
    objects.back()->setWorldTransform(
        btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(b.centre.x, b.centre.y, b.centre.z)));
    objects.back()->setCollisionShape(shapes.back().get());
    bullet.addCollisionObject(objects.back().get());
  }
  for (int i = 0; i < 10; ++i) bullet.performDiscreteCollisionDetection();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : scene.rays) {
      const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
      const Vector3 end = r.origin + r.direction * r.length;
      const btVector3 to(end.x, end.y, end.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      bullet.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
  }
  SetRayCounters(state, scene.rays.size(), hits);
  for (auto& o : objects) bullet.removeCollisionObject(o.get());
}
BENCHMARK(BM_SensorRaysBullet)->Arg(1000)->ArgName("bots")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
