// Ray casts against a map-sized field of box colliders: the engine's Physics::Raycast
// next to the same query done directly on a Bullet collision world holding the same
// boxes, so the engine's own overhead is visible. Also the cost of a physics step
// with moving colliders and trigger zones.
//
//   bench_physics --benchmark_counters_tabular=true
//
// "per_ray" is the time of one ray cast; one benchmark iteration is one step of
// 3,000 rays.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace zelv;

constexpr int kBoxes = 1000;
constexpr int kRays = 3000;
constexpr float kMapHalf = 1500;  // a 3 km square

struct BoxSpec {
  Vector3 position;
  float yawDegrees;
  Vector3 size;
};

struct RaySpec {
  Vector3 origin, direction;
  float length;
};

std::vector<BoxSpec> MakeBoxes() {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(-kMapHalf, kMapHalf), yaw(0, 360), wide(2, 20), high(3, 15);
  std::vector<BoxSpec> boxes;
  for (int i = 0; i < kBoxes; ++i) {
    float h = high(rng);
    boxes.push_back({{pos(rng), h * 0.5f, pos(rng)}, yaw(rng), {wide(rng), h, wide(rng)}});
  }
  return boxes;
}

// kind 0: bot sensors, 5 m rays from anywhere on the map (nearly all miss).
// kind 1: 60 m rays from 10-40 m beside a box, aimed near it (most hit).
std::vector<RaySpec> MakeRays(const std::vector<BoxSpec>& boxes, int kind) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-kMapHalf, kMapHalf), angle(0, 2 * Mathf::PI), unit(-1, 1),
      dist(10, 40);
  std::uniform_int_distribution<int> pick(0, kBoxes - 1);
  std::vector<RaySpec> rays;
  for (int i = 0; i < kRays; ++i) {
    if (kind == 0) {
      float a = angle(rng);
      rays.push_back({{pos(rng), 1.0f, pos(rng)}, {std::sin(a), 0, std::cos(a)}, 5.0f});
    } else {
      const BoxSpec& b = boxes[pick(rng)];
      float a = angle(rng);
      Vector3 origin = b.position + Vector3(std::sin(a), 0, std::cos(a)) * dist(rng);
      origin.y = 1.5f;
      Vector3 target = b.position + Vector3(unit(rng) * 4, 0, unit(rng) * 4);
      target.y = 1.5f;
      rays.push_back({origin, glm::normalize(target - origin), 60.0f});
    }
  }
  return rays;
}

// The engine side: one world with a box collider per object.
struct EngineScene {
  World world;
  std::vector<GameObject*> objects;
  explicit EngineScene(const std::vector<BoxSpec>& boxes) {
    for (const BoxSpec& b : boxes) {
      GameObject* g = GameObject::Create("box");
      g->transform()->SetPositionAndRotation(b.position, Quat::Euler({0, b.yawDegrees, 0}));
      g->AddComponent<BoxCollider>()->SetSize(b.size);
      objects.push_back(g);
    }
    // A few steps let the broadphase settle its trees as a running game's would.
    world.RunFrames(10, 0.02f);
  }
};

// The filter group of the Bullet side's ray queries.
constexpr int kQueryGroup = 1 << 6;

// The Bullet side: the same boxes as plain collision objects.
struct BulletScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  explicit BulletScene(const std::vector<BoxSpec>& boxes) {
    for (const BoxSpec& b : boxes) {
      auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
      auto object = std::make_unique<btCollisionObject>();
      Quaternion q = Quat::Euler({0, b.yawDegrees, 0});
      object->setWorldTransform(
          btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(b.position.x, b.position.y, b.position.z)));
      object->setCollisionShape(shape.get());
      world.addCollisionObject(object.get());
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(object));
    }
    for (int i = 0; i < 10; ++i) world.performDiscreteCollisionDetection();
  }
  ~BulletScene() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  bool Raycast(const RaySpec& r, float& distance) {
    btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    Vector3 end = r.origin + r.direction * r.length;
    btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = kQueryGroup;
    world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    distance = cb.m_closestHitFraction * r.length;
    return true;
  }
};

void SetRayCounters(benchmark::State& state, int hits) {
  state.SetItemsProcessed(state.iterations() * kRays);
  state.counters["per_ray"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRays, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
  state.counters["hit_share"] = static_cast<double>(hits) / kRays;
}

void BM_EngineRaycast(benchmark::State& state) {
  auto boxes = MakeBoxes();
  auto rays = MakeRays(boxes, static_cast<int>(state.range(0)));
  EngineScene scene(boxes);
  int hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    hits = 0;
    for (const RaySpec& r : rays) hits += Physics::Raycast(r.origin, r.direction, hit, r.length);
    benchmark::DoNotOptimize(hits);
  }
  SetRayCounters(state, hits);
}
BENCHMARK(BM_EngineRaycast)->Arg(0)->Arg(1)->ArgName("aimed");

void BM_BulletRaycast(benchmark::State& state) {
  auto boxes = MakeBoxes();
  auto rays = MakeRays(boxes, static_cast<int>(state.range(0)));
  BulletScene scene(boxes);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    float d;
    for (const RaySpec& r : rays) hits += scene.Raycast(r, d);
    benchmark::DoNotOptimize(hits);
  }
  SetRayCounters(state, hits);
}
BENCHMARK(BM_BulletRaycast)->Arg(0)->Arg(1)->ArgName("aimed");

// How often the two answer alike. Bullet's ray test against convex shapes stops a
// little early (its hits lie 1 to 4 cm short of the faces), and it rounds box corners
// by its collision margin, so a grazing ray now and then hits in one and not the other.
void BM_AgreementCheck(benchmark::State& state) {
  auto boxes = MakeBoxes();
  auto rays = MakeRays(boxes, 1);
  EngineScene engine(boxes);
  BulletScene bullet(boxes);
  int sameHit = 0, within5cm = 0, hits = 0;
  for (auto _ : state) {
    sameHit = within5cm = hits = 0;
    for (const RaySpec& r : rays) {
      RaycastHit hit;
      float d = 0;
      bool a = Physics::Raycast(r.origin, r.direction, hit, r.length);
      bool b = bullet.Raycast(r, d);
      sameHit += a == b;
      hits += a && b;
      within5cm += a && b && std::abs(hit.distance - d) < 0.05f;
    }
  }
  state.counters["same_hit_or_miss"] = static_cast<double>(sameHit) / kRays;
  state.counters["distance_within_5cm"] = static_cast<double>(within5cm) / std::max(1, hits);
}
BENCHMARK(BM_AgreementCheck)->Iterations(1);

// A step of a running map: 100 colliders move, the physics step runs, then the bots
// cast their 3,000 rays. Resting objects settle in a second tree of Bullet's
// broadphase (on both sides alike), so each ray walks two trees.
void BM_EngineRaycastAfterMoves(benchmark::State& state) {
  auto boxes = MakeBoxes();
  auto rays = MakeRays(boxes, 0);
  EngineScene scene(boxes);
  PhysicsWorld& physics = scene.world.Service<PhysicsWorld>();
  int hits = 0;
  float t = 0;
  RaycastHit hit;
  for (auto _ : state) {
    t += 0.02f;
    for (int i = 0; i < 100; ++i) {
      Transform* tr = scene.objects[i]->transform();
      tr->SetPosition(boxes[i].position + Vector3(std::sin(t) * 3, 0, std::cos(t) * 3));
    }
    physics.OnPhysicsStep();
    hits = 0;
    for (const RaySpec& r : rays) hits += Physics::Raycast(r.origin, r.direction, hit, r.length);
    benchmark::DoNotOptimize(hits);
  }
  SetRayCounters(state, hits);
}
BENCHMARK(BM_EngineRaycastAfterMoves);

// The same on the Bullet world: the moved objects are put back by hand and the
// world's pair step runs, as a running game would do each step.
void BM_BulletRaycastAfterMoves(benchmark::State& state) {
  auto boxes = MakeBoxes();
  auto rays = MakeRays(boxes, 0);
  BulletScene scene(boxes);
  int hits = 0;
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (int i = 0; i < 100; ++i) {
      Vector3 p = boxes[i].position + Vector3(std::sin(t) * 3, 0, std::cos(t) * 3);
      btCollisionObject& o = *scene.objects[i];
      o.getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
      scene.world.updateSingleAabb(&o);
    }
    scene.world.computeOverlappingPairs();
    hits = 0;
    float d;
    for (const RaySpec& r : rays) hits += scene.Raycast(r, d);
    benchmark::DoNotOptimize(hits);
  }
  SetRayCounters(state, hits);
}
BENCHMARK(BM_BulletRaycastAfterMoves);

// What a query pays after some transform somewhere moved: the check of every
// collider's transform stamp (one of 1,000 moved here).
void BM_SyncAfterOneMove(benchmark::State& state) {
  auto boxes = MakeBoxes();
  EngineScene scene(boxes);
  Transform* moving = scene.objects[0]->transform();
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    moving->SetPosition(boxes[0].position + Vector3(std::sin(t), 0, 0));
    Physics::SyncTransforms();
  }
}
BENCHMARK(BM_SyncAfterOneMove);

// One fixed step with trigger detection: 100 moving cars among 300 trigger zones and
// the 1,000 resting boxes.
void BM_PhysicsStepWithTriggers(benchmark::State& state) {
  auto boxes = MakeBoxes();
  EngineScene scene(boxes);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-kMapHalf, kMapHalf);
  std::vector<Transform*> cars;
  std::vector<Vector3> homes;
  for (int i = 0; i < 300; ++i) {
    GameObject* zone = GameObject::Create("zone");
    Vector3 at(pos(rng), 1, pos(rng));
    zone->transform()->SetPosition(at);
    auto* c = zone->AddComponent<BoxCollider>();
    c->SetSize({8, 4, 30});
    c->SetIsTrigger(true);
    // Every third zone has a car driving to and fro through it.
    if (i % 3 == 0) {
      GameObject* car = GameObject::Create("car");
      car->transform()->SetPosition(at);
      car->AddComponent<BoxCollider>()->SetSize({2.5f, 3, 15});
      cars.push_back(car->transform());
      homes.push_back(at);
    }
  }
  scene.world.RunFrames(5, 0.02f);
  PhysicsWorld& physics = scene.world.Service<PhysicsWorld>();
  float t = 0;
  size_t contacts = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (size_t i = 0; i < cars.size(); ++i) cars[i]->SetPosition(homes[i] + Vector3(0, 0, 40 * std::sin(t + i)));
    physics.OnPhysicsStep();
    contacts += physics.contactCount();
  }
  state.counters["contacts"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepWithTriggers);


// The bot pattern: every car moves, then casts its three sensor rays (5 m, from the
// nose, the left one turned half as far outwards as the right one), one car after the
// other, as the bot drivers do in their fixed steps; then the step's trigger pass.
// A car is a solid body and three door trigger zones that ride with it, as in the
// vehicle templates. Cars drive in columns, nose to tail 4 to 5 m apart, over a map of
// 1,000 resting boxes, so many front sensors see the car ahead. The same work on a
// raw Bullet world runs in the same iteration, so the ratio is taken under the same
// machine load; its step finds the trigger contacts as the engine's does (Bullet's
// pair pass and narrow phase). Reported time: the engine's step.
//
//   engine_us, bullet_us: one step of each; ratio = engine / bullet;
//   engine_step_us, bullet_step_us: the trigger pass alone.
struct CarLane {
  Vector3 start;
  Vector3 heading;
};

std::vector<CarLane> MakeCars(int cars) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-kMapHalf * 0.8f, kMapHalf * 0.8f), angle(0, 2 * Mathf::PI);
  std::vector<CarLane> out;
  const int perColumn = 10;
  Vector3 origin(0), heading(0, 0, 1);
  for (int i = 0; i < cars; ++i) {
    if (i % perColumn == 0) {
      float a = angle(rng);
      origin = Vector3(pos(rng), 1.5f, pos(rng));
      heading = Vector3(std::sin(a), 0, std::cos(a));
    }
    out.push_back({origin + heading * (19.5f * static_cast<float>(i % perColumn)), heading});
  }
  return out;
}

constexpr Vector3 kCarSize{2.5f, 3.0f, 15.0f};
constexpr Vector3 kDoorZone{1.5f, 2.0f, 1.5f};
constexpr float kDoorAlong[3] = {-5.0f, 0.0f, 5.0f};
constexpr float kSensorReach = 5.0f;

// Where a car stands at time t (its body drifts half a metre to and fro), and its
// three sensor rays.
Vector3 CarPosition(const CarLane& lane, float t) { return lane.start + lane.heading * (0.5f * std::sin(t)); }
Vector3 SideOf(const Vector3& heading) { return Vector3(heading.z, 0, -heading.x); }
void SensorRays(const CarLane& lane, const Vector3& at, RaySpec out[3]) {
  const Vector3 right = SideOf(lane.heading);
  const Vector3 nose = at + lane.heading * (kCarSize.z * 0.5f + 0.1f);
  const float side[3] = {-1, 0, 1}, shift[3] = {-0.5f, 0, 1};
  for (int i = 0; i < 3; ++i) {
    out[i] = {nose + right * (side[i] * 0.4f), glm::normalize(lane.heading + right * shift[i]), kSensorReach};
  }
}
Vector3 DoorPosition(const CarLane& lane, const Vector3& at, int door) {
  return at + lane.heading * kDoorAlong[door] + SideOf(lane.heading) * 1.5f;
}

Quaternion HeadingRotation(const Vector3& heading) { return Quat::LookRotation(heading, Vec3::up); }

void BM_BotPattern(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  auto boxes = MakeBoxes();
  auto lanes = MakeCars(cars);

  EngineScene engine(boxes);
  std::vector<Transform*> engineCars;
  for (const CarLane& l : lanes) {
    GameObject* g = GameObject::Create("car");
    g->transform()->SetPositionAndRotation(l.start, HeadingRotation(l.heading));
    g->AddComponent<BoxCollider>()->SetSize(kCarSize);
    for (int d = 0; d < 3; ++d) {
      GameObject* door = GameObject::Create("door", g->transform());
      door->transform()->SetLocalPosition(Vector3(1.5f, 0, kDoorAlong[d]));
      auto* zone = door->AddComponent<BoxCollider>();
      zone->SetSize(kDoorZone);
      zone->SetIsTrigger(true);
    }
    engineCars.push_back(g->transform());
  }
  engine.world.RunFrames(5, 0.02f);
  PhysicsWorld& physics = engine.world.Service<PhysicsWorld>();

  BulletScene bullet(boxes);
  btBoxShape carShape(btVector3(kCarSize.x, kCarSize.y, kCarSize.z) * 0.5f);
  btBoxShape doorShape(btVector3(kDoorZone.x, kDoorZone.y, kDoorZone.z) * 0.5f);
  carShape.setMargin(0);
  doorShape.setMargin(0);
  struct BulletCar {
    std::unique_ptr<btCollisionObject> body;
    std::unique_ptr<btCollisionObject> doors[3];
  };
  std::vector<BulletCar> bulletCars;
  for (const CarLane& l : lanes) {
    Quaternion q = HeadingRotation(l.heading);
    const btQuaternion rot(q.x, q.y, q.z, q.w);
    BulletCar car;
    car.body = std::make_unique<btCollisionObject>();
    car.body->setWorldTransform(btTransform(rot, btVector3(l.start.x, l.start.y, l.start.z)));
    car.body->setCollisionShape(&carShape);
    // Solid objects pair only with trigger zones, as in the engine; queries see both.
    bullet.world.addCollisionObject(car.body.get(), 1, 2 | kQueryGroup);
    for (int d = 0; d < 3; ++d) {
      Vector3 p = DoorPosition(l, l.start, d);
      car.doors[d] = std::make_unique<btCollisionObject>();
      car.doors[d]->setWorldTransform(btTransform(rot, btVector3(p.x, p.y, p.z)));
      car.doors[d]->setCollisionShape(&doorShape);
      car.doors[d]->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      bullet.world.addCollisionObject(car.doors[d].get(), 2, -1);
    }
    bulletCars.push_back(std::move(car));
  }
  // Bullet at its best: the resting boxes sleep, so its step neither refreshes their
  // boxes (its default refreshes every object's box in every step) nor tests their
  // pairs; the cars stay awake, so the pairs they make are tested as the engine's are.
  bullet.world.setForceUpdateAllAabbs(false);
  for (auto& o : bullet.objects) o->setActivationState(ISLAND_SLEEPING);
  for (auto& car : bulletCars) {
    car.body->setActivationState(DISABLE_DEACTIVATION);
    for (auto& d : car.doors) d->setActivationState(DISABLE_DEACTIVATION);
  }
  for (int i = 0; i < 5; ++i) bullet.world.performDiscreteCollisionDetection();

  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bulletSeconds = 0, engineStepSeconds = 0, bulletStepSeconds = 0;
  int engineHits = 0, bulletHits = 0;
  float t = 0;
  RaySpec rays[3];
  RaycastHit hit;
  for (auto _ : state) {
    t += 0.02f;
    auto t0 = Clock::now();
    engineHits = 0;
    for (size_t i = 0; i < lanes.size(); ++i) {
      const Vector3 at = CarPosition(lanes[i], t + static_cast<float>(i));
      engineCars[i]->SetPosition(at);
      SensorRays(lanes[i], at, rays);
      for (const RaySpec& r : rays) engineHits += Physics::Raycast(r.origin, r.direction, hit, r.length);
    }
    auto ta = Clock::now();
    physics.OnPhysicsStep();
    auto t1 = Clock::now();
    engineStepSeconds += std::chrono::duration<double>(t1 - ta).count();
    bulletHits = 0;
    for (size_t i = 0; i < lanes.size(); ++i) {
      const Vector3 at = CarPosition(lanes[i], t + static_cast<float>(i));
      BulletCar& car = bulletCars[i];
      car.body->getWorldTransform().setOrigin(btVector3(at.x, at.y, at.z));
      bullet.world.updateSingleAabb(car.body.get());
      for (int d = 0; d < 3; ++d) {
        Vector3 p = DoorPosition(lanes[i], at, d);
        car.doors[d]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        bullet.world.updateSingleAabb(car.doors[d].get());
      }
      SensorRays(lanes[i], at, rays);
      float d;
      for (const RaySpec& r : rays) bulletHits += bullet.Raycast(r, d);
    }
    auto tb = Clock::now();
    bullet.world.performDiscreteCollisionDetection();
    auto t2 = Clock::now();
    bulletStepSeconds += std::chrono::duration<double>(t2 - tb).count();
    const double e = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += e;
    bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(e);
  }
  for (auto& car : bulletCars) {
    bullet.world.removeCollisionObject(car.body.get());
    for (auto& d : car.doors) bullet.world.removeCollisionObject(d.get());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_us"] = engineSeconds / n * 1e6;
  state.counters["bullet_us"] = bulletSeconds / n * 1e6;
  state.counters["ratio"] = engineSeconds / std::max(1e-12, bulletSeconds);
  state.counters["engine_hits"] = engineHits;
  state.counters["engine_step_us"] = engineStepSeconds / n * 1e6;
  state.counters["bullet_step_us"] = bulletStepSeconds / n * 1e6;
  state.counters["bullet_hits"] = bulletHits;
}
BENCHMARK(BM_BotPattern)->Arg(100)->Arg(1000)->ArgName("cars")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
