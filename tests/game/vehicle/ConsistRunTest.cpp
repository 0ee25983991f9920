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
