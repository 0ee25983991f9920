#pragma once
// Headless worlds for the bot driver: cars with a body collider tagged "Tram" and a
// sensor base at the front, on straight segments, and blocking boxes.
#include <string>

#include "engine/physics/BoxCollider.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv::testing {

// Bodies 14 m long round bogies 10 m apart: from 2 m behind the rear bogie to 2 m
// ahead of the front one; the sensor base just ahead of the front, at 1 m.
constexpr float kBodyRear = -2.0f;
constexpr float kBodyFront = 12.0f;

// A car whose rear bogie stands `rearZ` metres along `segment` (points `spacing` apart),
// its body and bot driver ready; built inactive like BuildCar.
inline Car BuildBotCar(const std::string& name, WaypointContainer* segment, float rearZ, bool ai = true,
                       float spacing = 5.0f) {
  CarPlan plan;
  plan.name = name;
  plan.route = segment;
  const Vector3 start = segment->waypoints[0]->transform()->position();
  const Vector3 along = glm::normalize(segment->waypoints[1]->transform()->position() - start);
  plan.rearPosition = start + along * rearZ;
  plan.frontPosition = start + along * (rearZ + 10);
  plan.rearIndex = static_cast<int>(rearZ / spacing) + 1;
  plan.frontIndex = static_cast<int>((rearZ + 10) / spacing) + 1;
  Car c = BuildCar(plan);
  GameObject* body = c.tram->gameObject();
  body->tag = "Tram";
  // The body stands where the rear bogie is and faces the front one from the first step;
  // placed so already, the sensors see right from the start.
  body->transform()->SetPosition(plan.rearPosition);
  body->transform()->LookAt(plan.frontPosition, Vec3::up);
  auto* box = body->AddComponent<BoxCollider>();
  box->SetCenter({0, 1.5f, (kBodyRear + kBodyFront) / 2});
  box->SetSize({2.5f, 3.0f, kBodyFront - kBodyRear});
  GameObject* look = GameObject::Create("LookPos", body->transform());
  look->transform()->SetLocalPosition({0, 1.0f, kBodyFront + 0.2f});
  c.tram->botControl.lookPos = look->transform();
  c.tram->AI = ai;
  c.tram->animParts.pantUp = true;
  return c;
}

// A box tagged "Tram" that belongs to no vehicle (a red light's blocker).
inline GameObject* Blocker(const std::string& name, Vector3 position, Vector3 size = {3, 3, 0.5f}) {
  GameObject* g = GameObject::Create(name);
  g->tag = "Tram";
  g->transform()->SetPosition(position);
  g->AddComponent<BoxCollider>()->SetSize(size);
  return g;
}

}  // namespace zelv::testing
