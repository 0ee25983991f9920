#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>

#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::Car;

// Distance from a point to the closed polyline through the segment's points (the
// segment runs again from point 0 after its last point).
float DistanceToLoop(const WaypointContainer* loop, Vector3 p) {
  float best = std::numeric_limits<float>::max();
  const int n = loop->count();
  for (int i = 0; i < n; ++i) {
    const Vector3 a = loop->waypoints[i]->transform()->position();
    const Vector3 b = loop->waypoints[(i + 1) % n]->transform()->position();
    const Vector3 ab = b - a;
    const float t = Mathf::Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    best = std::min(best, Vec3::Distance(p, a + ab * t));
  }
  return best;
}

// A three-car consist driven by the player at full power round a circle of track
// points 2 m apart for 30 simulated seconds.
TEST(ConsistRunTest, AConsistAtFullPowerStaysOnTheTrackAndKeepsItsSpacing) {
  World world;
  const int points = 100;
  const float radius = 2.0f * points / (2 * Mathf::PI);
  GameObject* g = GameObject::Create("Loop");
  auto* loop = g->AddComponent<WaypointContainer>();
  for (int i = 0; i < points; ++i) {
    const float a = 2 * Mathf::PI * i / points;
    GameObject* p = GameObject::Create("P" + std::to_string(i), g->transform());
    p->transform()->SetPosition({radius * std::sin(a), 0, radius * std::cos(a)});
    loop->waypoints.emplace_back(p->AddComponent<Waypoint>());
  }
  auto pointAt = [&](int i) { return loop->waypoints[i]->transform()->position(); };

  testing::DrivingUI ui = testing::MakeDrivingUI();
  ui.controller->SetHandleRotation(90, true);
  ui.reversor->SetValue(1);
  std::vector<Car> cars;
  for (int k = 0; k < 3; ++k) {
    // Cars of 10 m between bogie centres, 16 m apart, leading car furthest on.
    const int rear = 40 - 8 * k;
    testing::CarPlan plan;
    plan.name = "Car" + std::to_string(k);
    plan.route = loop;
    plan.rearPosition = pointAt(rear);
    plan.frontPosition = pointAt(rear + 5);
    plan.rearIndex = rear + 1;
    plan.frontIndex = rear + 6;
    cars.push_back(testing::BuildCar(plan));
  }
  testing::Couple(cars[0], cars[1]);
  testing::Couple(cars[1], cars[2]);
  cars[0].tram->playerHere = true;
  for (Car& c : cars) {
    c.tram->animParts.pantUp = true;
    c.Start();
  }
  auto gap = [&](int k) {
    return Vec3::Distance(cars[k].rear->transform()->position(), cars[k + 1].front->transform()->position());
  };
  const float gap0 = gap(0), gap1 = gap(1);
  const Vector3 start = cars[0].rear->transform()->position();

  float worst = 0, travelled = 0;
  Vector3 last = start;
  for (int frame = 0; frame < 1500; ++frame) {
    world.RunFrame(0.02f);
    travelled += Vec3::Distance(last, cars[0].rear->transform()->position());
    last = cars[0].rear->transform()->position();
    for (const Car& c : cars) {
      for (const Bogie* b : {c.front, c.rear}) worst = std::max(worst, DistanceToLoop(loop, b->transform()->position()));
    }
  }
  EXPECT_EQ(cars[0].tram->speed, 7.5f);
  EXPECT_EQ(cars[2].tram->speed, 7.5f);
  // A run-up of 6.75 s to 7.5 m/s, then 23.25 s at it: 199.7 m, a lap of the loop.
  EXPECT_NEAR(travelled, 199.7f, 1.0f);
  EXPECT_LT(worst, 0.03f) << "every bogie stays within a few centimetres of the track";
  // Nothing couples the cars but the speed handed back: the spacing lasts.
  EXPECT_NEAR(gap(0), gap0, 0.05f);
  EXPECT_NEAR(gap(1), gap1, 0.05f);
  // The bodies sit on their bogies.
  for (const Car& c : cars) {
    EXPECT_LT(Vec3::Distance(c.tram->transform()->position(), c.rear->transform()->position()), 0.2f);
  }
}

}  // namespace
}  // namespace zelv

namespace zelv {
namespace {

// Distance from a point to the open polyline through the points of several segments
// laid end to end.
float DistanceToTrack(const std::vector<WaypointContainer*>& segments, Vector3 p) {
  float best = std::numeric_limits<float>::max();
  for (const WaypointContainer* s : segments) {
    for (int i = 0; i + 1 < s->count(); ++i) {
      const Vector3 a = s->waypoints[i]->transform()->position();
      const Vector3 ab = s->waypoints[i + 1]->transform()->position() - a;
      const float t = Mathf::Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
      best = std::min(best, Vec3::Distance(p, a + ab * t));
    }
  }
  return best;
}

// A straight, a 15.7 m quarter bend to the right and a straight, and a two-car consist
// whose rear bogies are still on the first straight when the bend's own continuation is
// handed over: the hand-overs of two switches closer together than the consist.
class BendRunTest : public ::testing::Test {
 protected:
  BendRunTest() {
    a = testing::StraightSegment("A", 11, 4);  // z 0..40
    GameObject* g = GameObject::Create("B");
    b = g->AddComponent<WaypointContainer>();
    for (int i = 0; i <= 10; ++i) {
      const float angle = Mathf::PI * (1.0f - 0.5f * i / 10);  // from (0, 40) to (10, 50) round (10, 40)
      GameObject* p = GameObject::Create("B" + std::to_string(i), g->transform());
      p->transform()->SetPosition({10 + 10 * std::cos(angle), 0, 40 + 10 * std::sin(angle)});
      b->waypoints.emplace_back(p->AddComponent<Waypoint>());
    }
    c = testing::StraightSegment("C", 16, 4, {10, 0, 50}, {1, 0, 0});
    for (int k = 0; k < 2; ++k) {
      const float rear = 20.0f - 15.0f * k;
      testing::CarPlan plan;
      plan.name = "Car" + std::to_string(k);
      plan.route = a;
      plan.rearPosition = {0, 0, rear};
      plan.frontPosition = {0, 0, rear + 10};
      plan.rearIndex = static_cast<int>(rear / 4) + 1;
      plan.frontIndex = static_cast<int>((rear + 10) / 4) + 1;
      cars.push_back(testing::BuildCar(plan));
    }
    testing::Couple(cars[0], cars[1]);
    for (Car& car : cars) car.Start();
  }
  std::vector<Bogie*> Bogies() { return {cars[0].front, cars[0].rear, cars[1].front, cars[1].rear}; }
  World world;
  WaypointContainer *a = nullptr, *b = nullptr, *c = nullptr;
  std::vector<Car> cars;
};

TEST_F(BendRunTest, EveryBogieRunsEverySegmentItsLeadingBogieTookInOrder) {
  bool gaveB = false, gaveC = false;
  std::vector<float> worst(4, 0.0f);
  for (int frame = 0; frame < 1000; ++frame) {
    cars[0].tram->speed = 5;
    const Vector3 lead = cars[0].front->transform()->position();
    // The two switch zones: 6 m before the end of A, and a third into the bend.
    if (!gaveB && lead.z > 34) {
      cars[0].tram->SetNextWaypointContainer(b);
      gaveB = true;
    }
    if (!gaveC && cars[0].front->waypointContainer.get() == b && cars[0].front->currentWaypointIndex >= 4) {
      cars[0].tram->SetNextWaypointContainer(c);
      gaveC = true;
    }
    world.RunFrame(0.02f);
    std::vector<Bogie*> bogies = Bogies();
    for (size_t i = 0; i < bogies.size(); ++i) {
      worst[i] = std::max(worst[i], DistanceToTrack({a, b, c}, bogies[i]->transform()->position()));
    }
  }
  ASSERT_TRUE(gaveB && gaveC);
  for (size_t i = 0; i < worst.size(); ++i) {
    EXPECT_LT(worst[i], 0.05f) << "bogie " << i << " left the rails";
    EXPECT_EQ(Bogies()[i]->waypointContainer, c) << "bogie " << i;
    EXPECT_EQ(Bogies()[i]->prevContainers, (std::vector<Ref<WaypointContainer>>{a, b})) << "bogie " << i;
  }
}

TEST_F(BendRunTest, EnablingACarAgainKeepsItsBogiesOnTheSegmentTheyRunOn) {
  cars[0].tram->SetNextWaypointContainer(b);
  cars[0].tram->SetNextWaypointContainer(c);
  for (int frame = 0; frame < 500 && cars[1].rear->waypointContainer.get() != b; ++frame) {
    cars[0].tram->speed = 5;
    world.RunFrame(0.02f);
  }
  ASSERT_EQ(cars[1].rear->waypointContainer, b);
  std::vector<WaypointContainer*> segments;
  std::vector<int> indices;
  for (Bogie* bogie : Bogies()) {
    segments.push_back(bogie->waypointContainer.get());
    indices.push_back(bogie->currentWaypointIndex);
  }
  const Vector3 before = cars[1].front->transform()->position();
  for (Car& car : cars) {
    car.prefab->SetActive(false);
    car.prefab->SetActive(true);
  }
  world.RunFrame(0.02f);
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(Bogies()[i]->waypointContainer, segments[i]) << "bogie " << i;
    EXPECT_EQ(Bogies()[i]->currentWaypointIndex, indices[i]) << "bogie " << i;
  }
  for (int frame = 0; frame < 10; ++frame) {
    cars[0].tram->speed = 5;
    world.RunFrame(0.02f);
  }
  // It drove on round the bend rather than back towards the first straight.
  EXPECT_GT(cars[1].front->transform()->position().x, before.x + 0.2f);
  for (Bogie* bogie : Bogies()) EXPECT_LT(DistanceToTrack({a, b, c}, bogie->transform()->position()), 0.05f);
}

TEST_F(BendRunTest, AtTheEndOfOpenRailsTheCarStopsAndGoesOnWhenASegmentFollows) {
  // Nothing is handed over: the first straight ends at z 40.
  for (int frame = 0; frame < 300; ++frame) {
    cars[0].tram->speed = 5;
    world.RunFrame(0.02f);
  }
  EXPECT_EQ(cars[0].front->waypointContainer, a);
  EXPECT_NEAR(cars[0].front->transform()->position().z, 40.0f, 1e-3) << "it stops where the rails end";
  EXPECT_FLOAT_EQ(cars[0].tram->normalSpeed, 0.0f);
  EXPECT_FLOAT_EQ(cars[1].tram->normalSpeed, 0.0f);
  for (Bogie* bogie : Bogies()) EXPECT_LT(DistanceToTrack({a}, bogie->transform()->position()), 1e-3);
  // A hand-over arriving now lets it drive on.
  cars[0].tram->SetNextWaypointContainer(b);
  for (int frame = 0; frame < 50; ++frame) {
    cars[0].tram->speed = 5;
    world.RunFrame(0.02f);
  }
  EXPECT_EQ(cars[0].front->waypointContainer, b);
  EXPECT_GT(cars[0].tram->normalSpeed, 4.9f);
}

}  // namespace
}  // namespace zelv
