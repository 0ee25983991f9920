#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayMemo.h"
#include "engine/physics/SphereCollider.h"

namespace zelv {
namespace {

constexpr Vector3 kForward{0, 0, 1};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class RaycastTest : public ::testing::Test {
 protected:
  void TearDown() override { Physics::queriesHitTriggers = true; }

  // A unit box (or `size`) at `position`.
  GameObject* Box(const std::string& name, const Vector3& position, Vector3 size = Vector3(1)) {
    auto* g = GameObject::Create(name);
    g->transform()->SetPosition(position);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }
  // Name of what a ray from the origin along +Z hits, or "none".
  std::string Hit(float maxDistance = Physics::Infinity, int mask = Physics::DefaultRaycastLayers,
                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal, Vector3 origin = Vector3(0)) {
    RaycastHit hit;
    bool any = Physics::Raycast(origin, kForward, hit, maxDistance, mask, q);
    EXPECT_EQ(any, static_cast<bool>(hit.collider));
    EXPECT_EQ(any, Physics::Raycast(origin, kForward, maxDistance, mask, q));
    return any ? hit.collider->name() : "none";
  }

  World world;
};

TEST_F(RaycastTest, NearestOfSeveralWithPointNormalDistanceAndTransform) {
  Box("far", {0, 0, 15});
  auto* nearBox = Box("near", {0, 0, 5});
  Box("middle", {0, 0, 10});
  Box("aside", {3, 0, 2});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));  // the direction need not be of unit length
  EXPECT_EQ(hit.collider.get(), nearBox->GetComponent<Collider>());
  EXPECT_EQ(hit.transform(), nearBox->transform());
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  ExpectNear(hit.point, {0, 0, 4.5f});
  ExpectNear(hit.normal, {0, 0, -1});

  std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, kForward);
  std::vector<std::string> names;
  for (auto& h : all) names.push_back(h.collider->name());
  EXPECT_EQ(names, (std::vector<std::string>{"near", "middle", "far"}));
}

TEST_F(RaycastTest, MaxDistanceCutsTheRay) {
  Box("box", {0, 0, 5});
  struct Case {
    float maxDistance;
    const char* expected;
  };
  for (Case c : {Case{4.0f, "none"}, Case{4.49f, "none"}, Case{4.51f, "box"}, Case{Physics::Infinity, "box"},
                 Case{0.0f, "none"}}) {
    SCOPED_TRACE(c.maxDistance);
    EXPECT_EQ(Hit(c.maxDistance), c.expected);
  }
}

TEST_F(RaycastTest, LayerMasksAndTheIgnoreRaycastLayer) {
  auto* front = Box("front", {0, 0, 5});
  Box("back", {0, 0, 10});
  struct Case {
    int frontLayer;
    int mask;
    const char* expected;
  };
  const Case cases[] = {
      {8, Physics::DefaultRaycastLayers, "front"},
      {8, ~(1 << 8), "back"},
      {8, 1 << 8, "front"},
      {8, 0, "none"},
      // Layer 2 is never hit under the default mask, but an explicit mask reaches it.
      {2, Physics::DefaultRaycastLayers, "back"},
      {2, Physics::AllLayers, "front"},
      {2, LayerMask::GetMask("Ignore Raycast"), "front"},
      {0, LayerMask::GetMask("Default", "Water"), "front"},
      {4, LayerMask::GetMask({"Water"}), "front"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frontLayer) + " / " + std::to_string(c.mask));
    front->layer = c.frontLayer;
    EXPECT_EQ(Hit(Physics::Infinity, c.mask), c.expected);
  }
}

TEST_F(RaycastTest, TriggerZonesAreHitByDefaultAndSkippedWhenAsked) {
  Box("zone", {0, 0, 5})->GetComponent<Collider>()->SetIsTrigger(true);
  Box("wall", {0, 0, 10});
  using Q = QueryTriggerInteraction;
  struct Case {
    bool global;
    Q q;
    const char* expected;
  };
  for (Case c : {Case{true, Q::UseGlobal, "zone"}, Case{true, Q::Ignore, "wall"}, Case{true, Q::Collide, "zone"},
                 Case{false, Q::UseGlobal, "wall"}, Case{false, Q::Collide, "zone"}}) {
    SCOPED_TRACE(std::to_string(c.global) + " " + std::to_string(static_cast<int>(c.q)));
    Physics::queriesHitTriggers = c.global;
    EXPECT_EQ(Hit(Physics::Infinity, Physics::DefaultRaycastLayers, c.q), c.expected);
  }
}

TEST_F(RaycastTest, RayStartingInsideAColliderPassesOutOfIt) {
  // A sensor inside a stop zone, or inside its own car body, sees what lies beyond.
  Box("wall", {0, 0, 10});
  auto* box = Box("inBox", {0, 0, 0}, Vector3(3));
  EXPECT_EQ(Hit(), "wall");
  box->SetActive(false);

  auto* sphere = GameObject::Create("inSphere");
  sphere->AddComponent<SphereCollider>()->SetRadius(2);
  EXPECT_EQ(Hit(), "wall");
  sphere->SetActive(false);

  auto* capsule = GameObject::Create("inCapsule");
  capsule->transform()->SetPosition({0, 0.5f, 0});
  capsule->AddComponent<CapsuleCollider>();
  EXPECT_EQ(Hit(), "wall");
  // From outside, the same capsule is hit.
  EXPECT_EQ(Hit(Physics::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, {0, 0.5f, -3}),
            "inCapsule");
}

struct ShapeCase {
  const char* name;
  std::function<void()> build;
  Vector3 origin;
  float distance;
  Vector3 normal;
};

class RaycastShapes : public RaycastTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RaycastShapes, HitsTheShapeAsPlacedRotatedAndScaled) {
  const ShapeCase& c = GetParam();
  c.build();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(c.origin, kForward, hit));
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  ExpectNear(hit.normal, c.normal);
  ExpectNear(hit.point, c.origin + kForward * c.distance);
}

GameObject* At(const Vector3& p, Transform* parent = nullptr) {
  auto* g = GameObject::Create("shape", parent);
  g->transform()->SetPosition(p);
  return g;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastShapes,
    ::testing::Values(
        ShapeCase{"box", [] { At({0, 0, 5})->AddComponent<BoxCollider>(); }, {0, 0, 0}, 4.5f, {0, 0, -1}},
        ShapeCase{"boxWithCenter",
                  [] { At({0, 0, 5})->AddComponent<BoxCollider>()->SetCenter({0, 0, 1}); }, {0, 0, 0}, 5.5f, {0, 0, -1}},
        // Turned a quarter about X, the long side stands upright.
        ShapeCase{"rotatedBox",
                  [] {
                    auto* g = At({0, 0, 5});
                    g->transform()->SetRotation(Quat::Euler({90, 0, 0}));
                    g->AddComponent<BoxCollider>()->SetSize({1, 1, 3});
                  },
                  {0, 1.2f, 0}, 4.5f, {0, 0, -1}},
        // A parent stretched along its Z and turned a quarter about Y stretches the box along world X.
        ShapeCase{"boxUnderTurnedScaledParent",
                  [] {
                    auto* parent = At({0, 0, 5});
                    parent->transform()->SetRotation(Quat::Euler({0, 90, 0}));
                    parent->transform()->SetLocalScale({1, 1, 4});
                    At({0, 0, 5}, parent->transform())->AddComponent<BoxCollider>();
                  },
                  {1.9f, 0, 0}, 4.5f, {0, 0, -1}},
        ShapeCase{"sideOfBox",
                  [] {
                    auto* g = At({0, 0, 5});
                    g->transform()->SetRotation(Quat::Euler({0, 45, 0}));
                    g->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
                  },
                  {0.5f, 0, 0}, 5 - std::sqrt(2.0f) + 0.5f, {std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
        ShapeCase{"sphere", [] { At({0, 0, 5})->AddComponent<SphereCollider>()->SetRadius(1); }, {0, 0, 0}, 4.0f,
                  {0, 0, -1}},
        ShapeCase{"sphereScaledByLargestComponent",
                  [] {
                    auto* g = At({0, 0, 5});
                    g->transform()->SetLocalScale({1, 3, 2});
                    g->AddComponent<SphereCollider>();
                  },
                  {0, 0, 0}, 3.5f, {0, 0, -1}},
        ShapeCase{"capsuleSide",
                  [] {
                    auto* c = At({0, 0, 5})->AddComponent<CapsuleCollider>();
                    c->SetHeight(4);
                  },
                  {0, 1.2f, 0}, 4.5f, {0, 0, -1}},
        ShapeCase{"capsuleCapAlongX",
                  [] {
                    auto* c = At({0, 0, 5})->AddComponent<CapsuleCollider>();
                    c->SetDirection(0);
                    c->SetHeight(3);
                  },
                  {1.3f, 0, 0}, 4.6f, {0.6f, 0, -0.8f}},
        // Scaled across its axis, the radius grows past half the height: a sphere.
        ShapeCase{"capsuleBecomesSphere",
                  [] {
                    auto* g = At({0, 0, 5});
                    g->transform()->SetLocalScale({2, 1, 1});
                    g->AddComponent<CapsuleCollider>();
                  },
                  {0, 0.9f, 0}, 5 - std::sqrt(1 - 0.81f), {0, 0.9f, -std::sqrt(1 - 0.81f)}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, CollidersFollowTheirTransformsWithoutWaitingForAFrame) {
  auto* parent = GameObject::Create("parent");
  auto* child = Box("child", {0, 0, 5});
  child->transform()->SetParent(parent->transform());
  EXPECT_EQ(Hit(), "child");

  parent->transform()->SetPosition({10, 0, 0});
  EXPECT_EQ(Hit(), "none");
  parent->transform()->SetPosition({0, 0, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, hit));
  EXPECT_FLOAT_EQ(hit.distance, 6.5f);

  child->GetComponent<BoxCollider>()->SetSize({1, 1, 5});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, hit));
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);

  // Off colliders are not hit; switched back on, they are, where they now are.
  child->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(Hit(), "none");
  child->GetComponent<Collider>()->SetEnabled(true);
  parent->SetActive(false);
  EXPECT_EQ(Hit(), "none");
  parent->transform()->SetPosition({0, 0, 0});
  parent->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, hit));
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);
}

// Colliders are refreshed only when their transform changed: whatever the order of
// moves and reads, a query sees the last place.
TEST_F(RaycastTest, QueriesSeeTheLastPlaceAfterAnyMixOfMovesAndReads) {
  auto* grand = GameObject::Create("grand")->transform();
  auto* mid = GameObject::Create("mid", grand)->transform();
  auto* box = Box("box", {0, 0, 5});
  box->transform()->SetParent(mid);
  Transform* boxT = box->transform();
  struct Step {
    const char* what;
    std::function<void()> act;
    float distance;  // from the origin along +Z; 0: no hit
  };
  const Step steps[] = {
      {"grand off, mid back, no query between", [&] {
         grand->SetPosition({10, 0, 0});
         mid->SetLocalPosition({-10, 0, 0});
       }, 4.5f},
      {"other code reads, then grand moves", [&] {
         boxT->position();
         grand->SetPosition({20, 0, 0});
       }, 0},
      {"mid moves while the box is stale", [&] { mid->SetLocalPosition({-20, 0, 2}); }, 6.5f},
      {"the box itself, then its parent", [&] {
         boxT->SetLocalPosition({0, 0, 1});
         mid->SetLocalPosition({-20, 0, 0});
       }, 0.5f},
      {"reparented out of the chain", [&] {
         boxT->SetParent(nullptr);
         grand->SetPosition({50, 0, 0});
       }, 0.5f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    RaycastHit hit;
    bool any = Physics::Raycast({0, 0, 0}, kForward, hit, 100);
    EXPECT_EQ(any, step.distance > 0);
    if (any) {
      EXPECT_NEAR(hit.distance, step.distance, 1e-4f);
    }
  }
}

// Short rays (a walker's look-ahead) are answered from a grid of cells, long ones from
// Bullet's tree. Either way the answer is the one each collider gives when tried in
// turn: a field of mixed shapes, sizes from a pebble to a plain, triggers and layers,
// is changed between rounds (moved near and far, turned, resized, switched off and on,
// made a trigger, moved to another layer; some ride on another's object and are mostly
// carried by it) and each round casts rays from a few centimetres to
// a few metres, from outside and from inside the shapes, under three masks.
TEST_F(RaycastTest, ShortAndLongRaysGiveWhatEachColliderSaysWhenTriedInTurn) {
  std::mt19937 rng(5);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto place = [&] { return Vector3(uniform(-12, 12), uniform(-2, 3), uniform(-12, 12)); };
  std::vector<Collider*> colliders;
  for (int i = 0; i < 150; ++i) {
    // Every fourth rides on an earlier collider's object, close by.
    Transform* parent = i % 4 == 3 ? colliders[static_cast<size_t>(pick(i))]->transform() : nullptr;
    GameObject* g = GameObject::Create("c" + std::to_string(i), parent);
    const Vector3 at = parent ? parent->position() + Vector3(uniform(-2, 2), uniform(-1, 1), uniform(-2, 2)) : place();
    g->transform()->SetPositionAndRotation(at, Quat::Euler({uniform(-40, 40), uniform(0, 360), 0}));
    g->layer = pick(4) == 0 ? 8 : 0;
    Collider* c = nullptr;
    switch (i % 3) {
      case 0: {
        auto* box = g->AddComponent<BoxCollider>();
        box->SetSize(Vector3(uniform(0.05f, 3), uniform(0.05f, 3), uniform(0.05f, 3)));
        c = box;
        break;
      }
      case 1: {
        auto* sphere = g->AddComponent<SphereCollider>();
        sphere->SetRadius(uniform(0.05f, 1.5f));
        c = sphere;
        break;
      }
      default: {
        auto* capsule = g->AddComponent<CapsuleCollider>();
        capsule->SetRadius(uniform(0.1f, 0.5f));
        capsule->SetHeight(uniform(0.5f, 3));
        capsule->SetDirection(pick(3));
        c = capsule;
      }
    }
    c->SetIsTrigger(pick(5) == 0);
    colliders.push_back(c);
  }
  // Wider than the coarsest cells of the grid.
  auto* plain = Box("plain", {0, -3, 0}, {2e7f, 0.5f, 2e7f});
  colliders.push_back(plain->GetComponent<Collider>());

  const int masks[] = {Physics::DefaultRaycastLayers, 1 << 8, ~(1 << 8)};
  const QueryTriggerInteraction triggerModes[] = {QueryTriggerInteraction::Collide, QueryTriggerInteraction::Ignore};
  int hits = 0, shortRays = 0, spheresTouching = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int k = 0; k < 25; ++k) {
      Collider* c = colliders[pick(150)];
      Transform* t = c->transform();
      const int change = pick(7);
      // A rider is mostly carried: the move goes to the top of its hierarchy.
      if (change <= 3 && t->parent() && pick(8) != 0) t = t->root();
      switch (change) {
        case 0: t->SetPosition(t->position() + Vector3(uniform(-0.3f, 0.3f), 0, uniform(-0.3f, 0.3f))); break;
        case 1: t->Rotate(Vector3(0, uniform(-30, 30), 0)); break;
        case 2: t->SetPosition(place()); break;
        case 3: t->SetLocalScale(Vector3(uniform(0.5f, 8))); break;
        case 4: c->SetEnabled(!c->enabled()); break;
        case 5: c->SetIsTrigger(!c->isTrigger()); break;
        default: c->gameObject()->layer = c->gameObject()->layer == 8 ? 0 : 8;
      }
    }
    if (round == 6) world.RunFrames(2, 0.02f);  // moved bodies have settled in Bullet's trees
    for (int r = 0; r < 300; ++r) {
      Vector3 origin = place();
      // Every fourth ray starts inside a collider, where it does not see that one.
      if (r % 4 == 0) origin = colliders[pick(150)]->transform()->position();
      Vector3 dir = glm::normalize(Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
      if (r % 10 == 0) dir = Vector3(0, r % 20 == 0 ? -1 : 1, 0);
      const float reach = r % 3 == 0 ? uniform(3, 30) : uniform(0.02f, 2);
      shortRays += reach < 2;
      const int mask = masks[r % 3];
      const QueryTriggerInteraction q = triggerModes[r / 3 % 2];

      const Collider* expected = nullptr;
      float nearest = 0;
      std::vector<std::pair<float, const Collider*>> every;
      for (const Collider* c : colliders) {
        RaycastHit h;
        if (!c->isActiveAndEnabled() || (c->isTrigger() && q == QueryTriggerInteraction::Ignore) ||
            !((mask >> c->gameObject()->layer) & 1) || !c->Raycast(origin, dir, h, reach)) {
          continue;
        }
        every.push_back({h.distance, c});
        if (!expected || h.distance < nearest) {
          expected = c;
          nearest = h.distance;
        }
      }
      RaycastHit hit;
      const bool any = Physics::Raycast(origin, dir, hit, reach, mask, q);
      SCOPED_TRACE("ray " + std::to_string(r) + " reach " + std::to_string(reach));
      ASSERT_EQ(any, expected != nullptr);
      hits += any;
      if (any) {
        EXPECT_EQ(hit.collider.get(), expected);
        EXPECT_EQ(hit.distance, nearest);
      }
      // A sphere round the origin, small (the grid's) or large (the trees'), finds each
      // collider that touches it, once.
      const float radius = r % 2 == 0 ? uniform(0.05f, 3.5f) : uniform(4.5f, 9);
      std::vector<const Collider*> touching;
      for (const Collider* c : colliders) {
        if (!c->isActiveAndEnabled() || (c->isTrigger() && q == QueryTriggerInteraction::Ignore) ||
            !((mask >> c->gameObject()->layer) & 1)) {
          continue;
        }
        const Vector3 d = c->worldShape().ClosestPoint(origin) - origin;
        if (glm::dot(d, d) <= radius * radius) touching.push_back(c);
      }
      std::vector<Collider*> found = Physics::OverlapSphere(origin, radius, mask, q);
      std::vector<const Collider*> got(found.begin(), found.end());
      std::sort(touching.begin(), touching.end());
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, touching) << "sphere of radius " << radius;
      spheresTouching += !touching.empty();

      std::sort(every.begin(), every.end());
      std::vector<RaycastHit> all = Physics::RaycastAll(origin, dir, reach, mask, q);
      ASSERT_EQ(all.size(), every.size());
      for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].distance, every[i].first);
        if (i + 1 < all.size()) {
          EXPECT_NE(all[i].collider.get(), all[i + 1].collider.get());
        }
      }
    }
  }
  // The field is dense enough that the rays meet something often, short ones too.
  EXPECT_GT(hits, 600);
  EXPECT_GT(shortRays, 1500);
  EXPECT_GT(spheresTouching, 2000);
}

// A remembered ray answers as a fresh cast would while the colliders around it move,
// turn, grow, switch off and on, become zones or solid, change layer, go and come, or
// are carried by a moving object they ride on; and one cast again with nothing
// changed near it answers from memory.
TEST_F(RaycastTest, RememberedRaysAnswerAsFreshRaysWhileCollidersChange) {
  std::mt19937 rng(11);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto place = [&] { return Vector3(uniform(-12, 12), uniform(-1, 2), uniform(-12, 12)); };
  // Every third collider rides on one of a few carriers (vehicles without a collider
  // of their own) that drive about.
  std::vector<Transform*> carriers;
  for (int i = 0; i < 12; ++i) {
    carriers.push_back(GameObject::Create("carrier" + std::to_string(i))->transform());
    carriers.back()->SetPosition(place());
  }
  std::vector<GameObject*> objects;
  auto make = [&](int i) {
    Transform* carrier = i % 3 == 2 ? carriers[static_cast<size_t>(pick(12))] : nullptr;
    GameObject* g = GameObject::Create("c" + std::to_string(i), carrier);
    const Vector3 at = carrier ? carrier->position() + Vector3(uniform(-2, 2), uniform(-1, 1), uniform(-2, 2)) : place();
    g->transform()->SetPositionAndRotation(at, Quat::Euler({0, uniform(0, 360), 0}));
    g->layer = pick(4) == 0 ? 8 : 0;
    switch (i % 3) {
      case 0: g->AddComponent<BoxCollider>()->SetSize(Vector3(uniform(0.2f, 2), uniform(0.2f, 2), uniform(0.2f, 2))); break;
      case 1: g->AddComponent<SphereCollider>()->SetRadius(uniform(0.1f, 1)); break;
      default: {
        auto* capsule = g->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.25f);
        capsule->SetHeight(1.8f);
      }
    }
    g->GetComponent<Collider>()->SetIsTrigger(pick(6) == 0);
    return g;
  };
  for (int i = 0; i < 150; ++i) objects.push_back(make(i));

  struct Ray {
    Vector3 origin, dir;
    float reach;
    int mask;
    QueryTriggerInteraction q;
    RayMemo memo;
  };
  std::vector<Ray> rays(200);
  const int masks[] = {Physics::DefaultRaycastLayers, 1 << 8, ~(1 << 8)};
  for (size_t r = 0; r < rays.size(); ++r) {
    Ray& ray = rays[r];
    ray.origin = r % 4 == 0 ? objects[pick(150)]->transform()->position() : place();
    ray.dir = glm::normalize(Vector3(uniform(-1, 1), uniform(-0.3f, 0.3f), uniform(-1, 1)));
    // Mostly a walker's look-ahead; some long enough to walk the trees.
    ray.reach = r % 10 == 0 ? uniform(9, 30) : uniform(0.3f, 2);
    ray.mask = masks[r % 3];
    ray.q = r % 5 == 0 ? QueryTriggerInteraction::Ignore : QueryTriggerInteraction::Collide;
  }

  int casts = 0, reused = 0, hits = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Transform* carrier = carriers[static_cast<size_t>(pick(12))];
    carrier->SetPositionAndRotation(carrier->position() + Vector3(uniform(-0.3f, 0.3f), 0, uniform(-0.3f, 0.3f)),
                                    carrier->rotation() * Quat::Euler({0, uniform(-15, 15), 0}));
    for (int k = 0; k < 4; ++k) {
      GameObject*& g = objects[pick(150)];
      Collider* c = g->GetComponent<Collider>();
      Transform* t = g->transform();
      switch (pick(9)) {
        case 0: t->SetPosition(t->position() + Vector3(uniform(-0.3f, 0.3f), 0, uniform(-0.3f, 0.3f))); break;
        case 1: t->SetPosition(place()); break;
        case 2: t->SetRotation(Quat::Euler({0, uniform(0, 360), 0})); break;  // a box turns within its cells
        case 3: t->SetLocalScale(Vector3(uniform(0.5f, 3))); break;
        case 4: c->SetEnabled(!c->enabled()); break;
        case 5: c->SetIsTrigger(!c->isTrigger()); break;
        case 6: g->layer = g->layer == 8 ? 0 : 8; break;
        case 7: {
          const int i = static_cast<int>(&g - objects.data());
          GameObject::DestroyImmediate(g);
          g = make(i);
          break;
        }
        default: {
          // A walker turns or steps: its own ray is another one.
          Ray& ray = rays[static_cast<size_t>(pick(static_cast<int>(rays.size())))];
          ray.origin += Vector3(uniform(-0.2f, 0.2f), 0, uniform(-0.2f, 0.2f));
        }
      }
    }
    if (round % 20 == 10) world.RunFrames(2, 0.02f);
    for (size_t r = 0; r < rays.size(); ++r) {
      Ray& ray = rays[r];
      RaycastHit fresh, remembered;
      const bool expected = Physics::Raycast(ray.origin, ray.dir, fresh, ray.reach, ray.mask, ray.q);
      const bool got = Physics::RaycastRemembered(ray.memo, ray.origin, ray.dir, remembered, ray.reach, ray.mask, ray.q);
      SCOPED_TRACE("ray " + std::to_string(r));
      ASSERT_EQ(got, expected);
      ASSERT_EQ(remembered.collider.get(), fresh.collider.get());
      EXPECT_EQ(remembered.distance, fresh.distance);
      EXPECT_EQ(remembered.point, fresh.point);
      EXPECT_EQ(remembered.normal, fresh.normal);
      ++casts;
      reused += ray.memo.reused;
      hits += got;
    }
  }
  // Most rays see nothing change between two casts, and many of them hit something.
  EXPECT_GT(reused, casts / 2);
  EXPECT_GT(hits, casts / 20);
}

TEST_F(RaycastTest, BadRaysHitNothingAndClearTheHit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RaycastHit hit;
  // A world without colliders has nothing to hit.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, hit));
  Box("box", {0, 0, 5});
  struct Case {
    Vector3 origin, direction;
    float maxDistance;
  };
  for (Case c : {Case{{0, 0, 0}, {0, 0, 0}, 10}, Case{{0, 0, 0}, {0, 0, 1e-9f}, 10}, Case{{nan, 0, 0}, kForward, 10},
                 Case{{0, 0, 0}, {0, nan, 1}, 10}, Case{{0, 0, 0}, kForward, -1}, Case{{0, 0, 0}, kForward, nan}}) {
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, hit));
    EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance));
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.maxDistance).empty());
  }
}

TEST_F(RaycastTest, OverlapSphereFindsWhatTouchesIt) {
  auto* inside = Box("inside", {0, 0, 0});
  Box("touching", {2.4f, 0, 0});  // nearest face at 1.9
  Box("outside", {0, 0, 3});      // nearest face at 2.5
  auto* zone = Box("zone", {0, 1.5f, 0});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* ball = GameObject::Create("ball");
  ball->transform()->SetPosition({-2.4f, 0, 0});
  ball->AddComponent<SphereCollider>();

  auto names = [](std::vector<Collider*> found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->name());
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2)), (V{"ball", "inside", "touching", "zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
            (V{"ball", "inside", "touching"}));
  inside->layer = 9;
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2, 1 << 9)), (V{"inside"}));
  // Into a kept list: what an earlier query left there goes first.
  std::vector<Collider*> kept;
  Physics::OverlapSphere({0, 0, 0}, 2, kept, Physics::AllLayers, QueryTriggerInteraction::Ignore);
  EXPECT_EQ(names(kept), (V{"ball", "inside", "touching"}));
  Physics::OverlapSphere({0, 0, 0}, 2, kept, 1 << 9);
  EXPECT_EQ(names(kept), (V{"inside"}));
  Physics::OverlapSphere({0, 0, 0}, -1, kept);
  EXPECT_TRUE(kept.empty());
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 3}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 10}, 1));
}

TEST_F(RaycastTest, LayerNames) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::GetMask("TransparentFX", "Nowhere", "Water"), (1 << 1) | (1 << 4));

  LayerMask::SetLayerName(6, "Trolleybus");
  EXPECT_EQ(LayerMask::NameToLayer("Trolleybus"), 6);
  EXPECT_EQ(LayerMask::LayerToName(6), "Trolleybus");
  EXPECT_EQ(LayerMask::GetMask("Trolleybus"), 1 << 6);
  // Built-in names stay, and layers outside 0..31 are refused.
  LayerMask::SetLayerName(2, "Other");
  LayerMask::SetLayerName(32, "Other");
  EXPECT_EQ(LayerMask::NameToLayer("Other"), -1);
  EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  LayerMask::SetLayerName(6, "");
}

TEST_F(RaycastTest, CollidersFromSceneData) {
  Json doc = Json::parse(R"({"objects": [
    {"name": "zone", "position": [0, 0, 5], "layer": 2,
     "components": [{"component": "BoxCollider", "isTrigger": true, "size": [4, 4, 1]}]},
    {"name": "pole", "position": [0, 0, 8],
     "components": [{"component": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 1, "center": [0, 1, 0]}]},
    {"name": "ball", "position": [0, 0, 12],
     "components": [{"component": "SphereCollider", "radius": 2, "enabled": false}]}
  ]})");
  std::string error;
  ASSERT_TRUE(SceneFile::Build(doc, "colliders.json", &error)) << error;
  EXPECT_EQ(Hit(Physics::Infinity, Physics::AllLayers), "zone");
  EXPECT_EQ(Hit(Physics::Infinity, Physics::AllLayers, QueryTriggerInteraction::Ignore), "pole");
  // The ball's collider was switched off in the file.
  EXPECT_EQ(Hit(Physics::Infinity, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, {0, 0, 9}), "none");
  // The pole's centre is raised by 1, so a ray at 1.5 meets its side, not its cap.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, kForward, hit, Physics::Infinity, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "pole");
  EXPECT_FLOAT_EQ(hit.distance, 7.75f);
}

}  // namespace
}  // namespace zelv
