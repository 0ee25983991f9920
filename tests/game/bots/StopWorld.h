#pragma once
// A small headless world for stops and walkers: one straight segment along +Z, a stop
// beside it on the car's right (+X), walkers on the platform, and cars with a body
// collider tagged "Tram", door points and door zones tagged "Door" on their right side.
//
//   x:  0 track   1.25 car side   2.15 door points   4-6 platform (walkers)   5 stop
//   z:  the stop's zone covers 25..55 m over the track; cars start with the rear
//       bogie at z = 0, the body reaching from -2 to 10 m.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/bots/Passenger.h"
#include "game/bots/Stop.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StatisticSystem.h"
#include "tests/game/storage/StoreTestSupport.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv::testing {

constexpr float kCarHalfWidth = 1.25f;

// Adds to a built car what stops and walkers meet: the body collider and three doors
// (points 0.9 m outside the right side, zones between the side and the points).
// `side` -1 puts the doors on the left; `withBody` false adds doors only.
inline void AddDoors(Car& car, std::vector<float> doorZ = {1, 5, 9}, float side = 1, bool withBody = true) {
  GameObject* body = car.tram->gameObject();
  if (withBody) {
    body->tag = "Tram";
    auto* box = body->AddComponent<BoxCollider>();
    box->SetCenter({0, 1.5f, 4});
    box->SetSize({2 * kCarHalfWidth, 3, 12});
  }
  for (size_t i = 0; i < doorZ.size(); ++i) {
    const std::string n = std::to_string(car.tram->doors.size() + 1);
    GameObject* point = GameObject::Create("DoorPoint" + n, body->transform());
    point->transform()->SetLocalPosition({side * (kCarHalfWidth + 0.9f), 0, doorZ[i]});
    car.tram->doors.emplace_back(point->transform());
    GameObject* zone = GameObject::Create("DoorZone" + n, body->transform());
    zone->tag = "Door";
    zone->layer = 2;
    zone->transform()->SetLocalPosition({side * (kCarHalfWidth + 0.45f), 1.3f, doorZ[i]});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({0.9f, 2.4f, 1.5f});
  }
}

// A walker figure at `position` facing -X (towards the track).
inline Passenger* MakeWalker(const std::string& name, Vector3 position, Transform* parent, float moveSpeed = 1) {
  GameObject* g = GameObject::Create(name, parent);
  g->tag = "Player";
  g->transform()->SetPositionAndRotation(position, Quat::Euler({0, -90, 0}));
  auto* capsule = g->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.25f);
  capsule->SetHeight(1.7f);
  capsule->SetCenter({0, 0.85f, 0});
  g->AddComponent<Animator>();
  auto* p = g->AddComponent<Passenger>();
  p->moveSpeed = moveSpeed;
  return p;
}

struct StopSite {
  Stop* stop = nullptr;
  std::vector<Passenger*> walkers;
  MeshRenderer* marker = nullptr;
};

// A stop at (5, 0, 40) with its zone over the track from z 25 to 55 and walkers on the
// platform at the given z, 5 m from the track.
inline StopSite MakeStop(std::vector<float> walkerZ = {36, 40, 44}, std::vector<float> speeds = {}) {
  StopSite site;
  GameObject* g = GameObject::Create("Stop");
  g->layer = 2;
  g->transform()->SetPosition({5, 0, 40});
  auto* zone = g->AddComponent<BoxCollider>();
  zone->SetIsTrigger(true);
  zone->SetCenter({-5, 1.5f, 0});
  zone->SetSize({4, 3, 30});
  GameObject* markerObject = GameObject::Create("Marker", g->transform());
  site.marker = markerObject->AddComponent<MeshRenderer>();
  site.stop = g->AddComponent<Stop>();
  site.stop->marker = site.marker;
  site.stop->red = std::make_shared<Material>();
  site.stop->yellow = std::make_shared<Material>();
  site.stop->green = std::make_shared<Material>();
  for (size_t i = 0; i < walkerZ.size(); ++i) {
    const float speed = i < speeds.size() ? speeds[i] : 1.0f;
    site.walkers.push_back(
        MakeWalker("Walker" + std::to_string(i + 1), {5, 0, walkerZ[i]}, g->transform(), speed));
  }
  return site;
}

// A straight track and cars on it, fresh stores on a temporary data folder, the
// driving interface, and helpers to drive the player's car.
class StopWorldTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Random::InitState(7);
    track = StraightSegment("Track", 101, 2);
    ui = MakeDrivingUI();
    ui.reversor->SetValue(1);
  }

  // A car with the rear bogie at `rearZ`, heading +Z, doors on the right.
  Car MakeCar(const std::string& name, float rearZ = 0, bool player = true, bool ai = false) {
    CarPlan plan;
    plan.name = name;
    plan.route = track;
    plan.rearPosition = {0, 0, rearZ};
    plan.frontPosition = {0, 0, rearZ + 8};
    plan.rearIndex = static_cast<int>((rearZ - trackStart) / 2) + 1;
    plan.frontIndex = static_cast<int>((rearZ + 8 - trackStart) / 2) + 1;
    Car car = BuildCar(plan);
    car.tram->playerHere = player;
    car.tram->AI = ai;
    car.tram->animParts.pantUp = true;
    AddDoors(car);
    // The bot driver's sensor base, just inside the body's front: a ray that started in
    // the car ahead after a short stop would not see it.
    GameObject* look = GameObject::Create("LookPos", car.tram->transform());
    look->transform()->SetLocalPosition({0, 1.0f, 9.9f});
    car.tram->botControl.lookPos = look->transform();
    return car;
  }

  void Frame() { world.RunFrame(0.02f); }
  void RunSeconds(float s) {
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) Frame();
  }
  // The player's handle: +1 full power, -1 full brake, 0 coasting.
  void Handle(float v) { ui.controller->SetHandleRotation(90 * v, true); }
  // Power up to `cruise` m/s and hold it until the car's front bogie passes `z`, then
  // full brake to a standstill (about 4 m at 3 m/s).
  void DriveTo(Car& car, float z, float cruise = 3) {
    for (int i = 0; i < 5000 && car.front->transform()->position().z < z; ++i) {
      Handle(car.tram->speed < cruise ? 1 : 0);
      Frame();
    }
    for (int i = 0; i < 3000 && car.tram->speed > 0; ++i) {
      Handle(-1);
      Frame();
    }
    Handle(0);
    Frame();
  }

  int ActiveWalkers(const StopSite& site) const {
    int n = 0;
    for (const Passenger* p : site.walkers) n += p->gameObject()->activeSelf();
    return n;
  }
  static std::string MarkerColour(const StopSite& site) {
    const auto& m = site.marker->sharedMaterial;
    if (m == site.stop->green) return "green";
    if (m == site.stop->yellow) return "yellow";
    if (m == site.stop->red) return "red";
    return "none";
  }

  World world;
  WaypointContainer* track = nullptr;
  float trackStart = 0;  // z of the track's first point (2 m apart from there)
  DrivingUI ui;
};

}  // namespace zelv::testing
