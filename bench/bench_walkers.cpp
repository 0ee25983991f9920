// Walkers at stops: one frame of one fixed step with N walkers (a quarter of them
// walking: look-ahead ray, move, turn; the rest waiting, their rays cast all the same)
// under S stops (zone, marker and the stop's timed tasks), each walker an articulated
// figure whose animator swings its limbs. Beside it, the walkers' look-ahead rays alone,
// through the engine (cast afresh, and remembered) and on a raw Bullet world holding
// the same capsules and zones.
//
//   bench_walkers --benchmark_counters_tabular=true
//
// "per_walker" is the frame's cost divided by the walkers; "per_ray" the cost of one
// look-ahead ray.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayMemo.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/Game.h"
#include "game/bots/Passenger.h"
#include "game/bots/Stop.h"

namespace zelv {
namespace {

constexpr float kStopSpacing = 60;  // stops on a square grid, this far apart
constexpr float kWalkerSpacing = 1.5f;

// The walkers' controller, as the map scripts write it: "Idle" settles the limbs,
// "Walk" swings legs and arms back and forth and bobs the hips.
AnimatorController WalkerController() {
  AnimatorController c;
  c.name = "Walker";
  c.defaultState = "Idle";
  AnimState idle, walk;
  idle.name = idle.parameter = "Idle";
  idle.duration = 0.35f;
  idle.easing = AnimEasing::EaseOut;
  walk.name = walk.parameter = "Walk";
  walk.duration = 0.55f;
  walk.wrap = AnimWrap::PingPong;
  const std::pair<const char*, float> swing[] = {{"LegL", -26}, {"LegR", 26}, {"Hips/ArmL", 20}, {"Hips/ArmR", -20}};
  for (const auto& [path, angle] : swing) {
    walk.tracks.push_back({path, AnimProperty::Rotation, "", {angle, 0, 0}, {-angle, 0, 0}});
    idle.tracks.push_back({path, AnimProperty::Rotation, "", {0, 0, 0}, {0, 0, 0}});
  }
  walk.tracks.push_back({"Hips", AnimProperty::Position, "", {0, 0.02f, 0}, {0, -0.01f, 0}});
  idle.tracks.push_back({"Hips", AnimProperty::Position, "", {0, 0, 0}, {0, 0, 0}});
  c.states = {idle, walk};
  return c;
}

struct WalkerSpec {
  Vector3 position;
  float yaw;
  bool walking;
};

// Walkers per stop in two rows on its platform: waiting ones facing the track, walking
// ones in the row behind, heading along the platform for a point far away.
std::vector<WalkerSpec> Layout(int walkers, int stops, std::vector<Vector3>& stopPositions) {
  const int perRow = 40;
  std::vector<WalkerSpec> out;
  for (int s = 0; s < stops; ++s) {
    stopPositions.push_back({(s % perRow) * kStopSpacing, 0, (s / perRow) * kStopSpacing});
  }
  // Stop by stop, as a scene file lists them (each stop's walkers are its children), so
  // walkers that step one after another stand close together.
  const int perStop = (walkers + stops - 1) / stops;
  for (int i = 0; i < walkers; ++i) {
    const int s = i / perStop, k = i % perStop;
    const bool walking = i % 4 == 0;
    const Vector3 at = stopPositions[s] + Vector3(k * kWalkerSpacing, 0, walking ? 3.0f : 0.0f);
    out.push_back({at, walking ? 90.0f : 180.0f, walking});
  }
  return out;
}

struct WalkerWorld {
  World world;
  std::vector<Passenger*> walkers;
  std::vector<Vector3> stopPositions;
  std::vector<WalkerSpec> specs;

  WalkerWorld(int walkerCount, int stopCount) {
    RegisterGame();
    specs = Layout(walkerCount, stopCount, stopPositions);
    auto green = std::make_shared<Material>(), yellow = std::make_shared<Material>(), red = std::make_shared<Material>();
    auto markerMesh = MeshBuilder::Sphere(0.22f, 12, 8);
    const AnimatorController controller = WalkerController();
    std::vector<Stop*> stops;
    std::vector<Transform*> far;
    for (int s = 0; s < stopCount; ++s) {
      GameObject* g = GameObject::Create("Stop" + std::to_string(s));
      g->layer = 2;
      g->transform()->SetPosition(stopPositions[s]);
      auto* zone = g->AddComponent<BoxCollider>();
      zone->SetIsTrigger(true);
      zone->SetCenter({0, 1.5f, -4});
      zone->SetSize({18, 3, 2.4f});
      GameObject* m = GameObject::Create("Marker", g->transform());
      auto* marker = m->AddComponent<MeshRenderer>();
      marker->mesh = markerMesh;
      Stop* stop = g->AddComponent<Stop>();
      stop->marker = marker;
      stop->green = green;
      stop->yellow = yellow;
      stop->red = red;
      stops.push_back(stop);
      GameObject* goal = GameObject::Create("Far", g->transform());
      goal->transform()->SetPosition(stopPositions[s] + Vector3(5000, 0, 3));
      far.push_back(goal->transform());
    }
    for (size_t i = 0; i < specs.size(); ++i) {
      const WalkerSpec& w = specs[i];
      const int s = static_cast<int>(i) / ((walkerCount + stopCount - 1) / stopCount);
      GameObject* g = GameObject::Create("Passenger" + std::to_string(i), stops[s]->transform());
      g->tag = "Player";
      g->transform()->SetPositionAndRotation(w.position, Quat::Euler({0, w.yaw, 0}));
      GameObject* hips = GameObject::Create("Hips", g->transform());
      for (const char* arm : {"ArmL", "ArmR"}) GameObject::Create(arm, hips->transform());
      for (const char* leg : {"LegL", "LegR"}) GameObject::Create(leg, g->transform());
      auto* capsule = g->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.25f);
      capsule->SetHeight(1.8f);
      capsule->SetCenter({0, 0.9f, 0});
      g->AddComponent<Animator>()->SetController(controller);
      walkers.push_back(g->AddComponent<Passenger>());
    }
    world.RunFrames(3, 0.02f);  // every walker has started (and forgot any target)
    for (size_t i = 0; i < specs.size(); ++i) {
      if (specs[i].walking) walkers[i]->target = far[i / ((walkerCount + stopCount - 1) / stopCount)];
    }
    world.RunFrames(30, 0.02f);  // the walking ones are under way, their animators in "Walk"
  }
};

void BM_WalkersFrame(benchmark::State& state) {
  const int walkers = static_cast<int>(state.range(0)), stops = static_cast<int>(state.range(1));
  WalkerWorld w(walkers, stops);
  for (auto _ : state) w.world.RunFrame(0.02f);
  int walking = 0, standing = 0;
  for (const Passenger* p : w.walkers) {
    walking += p->target && !p->isStopped && p->gameObject()->activeSelf();
    standing += !p->gameObject()->activeSelf();
  }
  state.counters["walking"] = walking;
  state.counters["vanished"] = standing;
  state.counters["per_walker"] = benchmark::Counter(static_cast<double>(state.iterations()) * walkers,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkersFrame)
    ->Args({1000, 100})
    ->Args({1000, 1000})
    ->Args({10000, 1000})
    ->ArgNames({"walkers", "stops"})
    ->Unit(benchmark::kMillisecond);

// The look-ahead rays alone, as Passenger::Brain casts them, through the engine.
void BM_WalkerRaysEngine(benchmark::State& state) {
  const int walkers = static_cast<int>(state.range(0));
  WalkerWorld w(walkers, 1000);
  int hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    hits = 0;
    for (const Passenger* p : w.walkers) {
      const Transform* t = p->transform();
      hits += Physics::Raycast(t->position() + p->lookPos, t->forward(), hit, p->lookDistance);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * walkers,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_WalkerRaysEngine)->Arg(1000)->Arg(10000)->ArgName("walkers")->Unit(benchmark::kMicrosecond);

// The same rays remembered, as a waiting walker casts its look-ahead: nothing moves
// between two passes, so every ray after the first answers from its memo (the check
// that nothing near it changed is all that is left).
void BM_WalkerRaysRemembered(benchmark::State& state) {
  const int walkers = static_cast<int>(state.range(0));
  WalkerWorld w(walkers, 1000);
  std::vector<RayMemo> memos(w.walkers.size());
  int hits = 0, reused = 0;
  RaycastHit hit;
  for (auto _ : state) {
    hits = reused = 0;
    for (size_t i = 0; i < w.walkers.size(); ++i) {
      const Passenger* p = w.walkers[i];
      const Transform* t = p->transform();
      hits += Physics::RaycastRemembered(memos[i], t->position() + p->lookPos, t->forward(), hit, p->lookDistance);
      reused += memos[i].reused;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * walkers,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hits"] = hits;
  state.counters["reused"] = reused;
}
BENCHMARK(BM_WalkerRaysRemembered)->Arg(1000)->Arg(10000)->ArgName("walkers")->Unit(benchmark::kMicrosecond);

// The same rays on a raw Bullet world: the walkers' capsules, and the stops' zones in a
// group the rays leave out (the engine's default mask skips their layer). With
// "optimized" the broadphase tree is rebuilt top-down first, the best Bullet can do.
void BM_WalkerRaysBullet(benchmark::State& state) {
  const int walkers = static_cast<int>(state.range(0));
  std::vector<Vector3> stopPositions;
  const std::vector<WalkerSpec> specs = Layout(walkers, 1000, stopPositions);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld bullet(&dispatcher, &broadphase, &config);
  btCapsuleShape capsule(0.25f, 1.3f);
  btBoxShape zone(btVector3(9, 1.5f, 1.2f));
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto add = [&](btCollisionShape* shape, const Vector3& p, const Quaternion& q, int group) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
    bullet.addCollisionObject(o.get(), group, btBroadphaseProxy::AllFilter);
    objects.push_back(std::move(o));
  };
  for (const Vector3& s : stopPositions) add(&zone, s + Vector3(0, 1.5f, -4), Quat::identity(), 2);
  for (const WalkerSpec& w : specs) add(&capsule, w.position + Vector3(0, 0.9f, 0), Quat::Euler({0, w.yaw, 0}), 1);
  for (int i = 0; i < 10; ++i) bullet.performDiscreteCollisionDetection();
  if (state.range(1)) broadphase.optimize();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const WalkerSpec& w : specs) {
      const Vector3 from = w.position + Vector3(0, 0.5f, 0);
      const Vector3 to = from + Quat::Euler({0, w.yaw, 0}) * Vec3::forward * 0.5f;
      btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
      btCollisionWorld::ClosestRayResultCallback cb(a, b);
      cb.m_collisionFilterMask = 1;
      bullet.rayTest(a, b, cb);
      hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
  }
  for (auto& o : objects) bullet.removeCollisionObject(o.get());
  state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * walkers,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_WalkerRaysBullet)->Args({10000, 0})->Args({10000, 1})->ArgNames({"walkers", "optimized"})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
