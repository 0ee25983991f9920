#pragma once
// Assembles track segments and cars in code for headless tests: a car is a top-level
// object holding the body (with its Tram) and two bogie objects, built inactive so that
// the test can set fields before the car starts, as a template copy would.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/ControllerUI.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv::testing {

// A segment of `points` points along +Z from `origin`, `spacing` metres apart.
inline WaypointContainer* StraightSegment(const std::string& name, int points, float spacing,
                                          Vector3 origin = {0, 0, 0}, Vector3 along = {0, 0, 1}) {
  GameObject* g = GameObject::Create(name);
  auto* segment = g->AddComponent<WaypointContainer>();
  for (int i = 0; i < points; ++i) {
    GameObject* p = GameObject::Create(name + "_p" + std::to_string(i), g->transform());
    p->transform()->SetPosition(origin + along * (spacing * static_cast<float>(i)));
    segment->waypoints.emplace_back(p->AddComponent<Waypoint>());
  }
  return segment;
}

// A bogie object at `position` facing +Z, heading for point `index` of `segment`.
inline Bogie* MakeBogie(const std::string& name, Vector3 position, WaypointContainer* segment, int index,
                        Transform* parent = nullptr) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetPosition(position);
  auto* b = g->AddComponent<Bogie>();
  b->waypointContainer = segment;
  b->currentWaypointIndex = index;
  return b;
}

struct Car {
  GameObject* prefab = nullptr;
  Tram* tram = nullptr;
  Bogie* front = nullptr;
  Bogie* rear = nullptr;
  std::vector<Camera*> cameras;
  Animator* door = nullptr;
  Animator* pant = nullptr;
  AudioSource* doorSound = nullptr;
  Transform* scepkaFront = nullptr;
  Transform* scepkaRear = nullptr;

  void Start() { prefab->SetActive(true); }
};

struct CarPlan {
  std::string name = "Car";
  WaypointContainer* route = nullptr;
  // Positions of the bogies along the segment's axis, and their target points.
  Vector3 rearPosition{0, 0, 0};
  Vector3 frontPosition{0, 0, 10};
  int rearIndex = 1;
  int frontIndex = 1;
  int cameraCount = 2;
  Transform* parent = nullptr;
};

// Builds an inactive car; call Car::Start (or activate the parent) to enable it.
inline Car BuildCar(const CarPlan& plan) {
  Car car;
  car.prefab = GameObject::Create(plan.name, plan.parent);
  car.prefab->SetActive(false);
  Transform* top = car.prefab->transform();
  GameObject* body = GameObject::Create(plan.name + "Body", top);
  car.rear = MakeBogie("RearBogie", plan.rearPosition, nullptr, plan.rearIndex, top);
  car.front = MakeBogie("FrontBogie", plan.frontPosition, nullptr, plan.frontIndex, top);
  car.tram = body->AddComponent<Tram>();
  car.tram->prefab = car.prefab;
  car.tram->currentRoute = plan.route;
  car.tram->move.frontBogie = car.front->gameObject();
  car.tram->move.rearBogie = car.rear->gameObject();
  for (int i = 0; i < plan.cameraCount; ++i) {
    GameObject* c = GameObject::Create("Camera" + std::to_string(i), body->transform());
    car.cameras.push_back(c->AddComponent<Camera>());
    car.tram->cameras.emplace_back(car.cameras.back());
  }
  car.door = GameObject::Create("Door", body->transform())->AddComponent<Animator>();
  car.doorSound = car.door->gameObject()->AddComponent<AudioSource>();
  car.pant = GameObject::Create("Pantograph", body->transform())->AddComponent<Animator>();
  car.scepkaFront = GameObject::Create("ScepkaFront", body->transform())->transform();
  car.scepkaRear = GameObject::Create("ScepkaRear", body->transform())->transform();
  car.scepkaFront->SetLocalPosition({0, 0, 12});
  car.scepkaRear->SetLocalPosition({0, 0, -2});
  AnimParts& parts = car.tram->animParts;
  parts.doors.emplace_back(car.door);
  parts.pant = car.pant;
  parts.doorSound = car.doorSound;
  parts.scepkaFront = car.scepkaFront;
  parts.scepkaRear = car.scepkaRear;
  return car;
}

// Couples `behind` to the back of `front`, as the spawner does.
inline void Couple(Car& front, Car& behind) {
  front.tram->tail = behind.tram;
  behind.tram->head = front.tram;
  behind.tram->slave = true;
}

// The scene's driving interface: the handle and the reversor.
struct DrivingUI {
  Controller* controller = nullptr;
  Slider* reversor = nullptr;
  ControllerUI* ui = nullptr;
};

inline DrivingUI MakeDrivingUI() {
  DrivingUI d;
  GameObject* root = GameObject::Create("DrivingUI");
  d.ui = root->AddComponent<ControllerUI>();
  GameObject* handleRoot = GameObject::CreateWith<RectTransform>("Controller", root->transform());
  d.controller = handleRoot->AddComponent<Controller>();
  GameObject* handle = GameObject::CreateWith<RectTransform>("Handle", handleRoot->transform());
  d.controller->handle = static_cast<RectTransform*>(handle->transform());
  d.reversor = GameObject::CreateWith<RectTransform>("Reversor", root->transform())->AddComponent<Slider>();
  // Reverse, neutral and forward.
  d.reversor->SetMinValue(-1);
  d.reversor->SetMaxValue(1);
  d.reversor->SetWholeNumbers(true);
  d.controller->reversor = d.reversor;
  d.ui->controller = d.controller;
  d.ui->reversor = d.reversor;
  return d;
}

// A key pressed and released before the next frame: it counts as gone down in it.
inline void Press(KeyCode key) {
  Input::system().QueueKey(key, true);
  Input::system().QueueKey(key, false);
}

inline float YawOf(const Transform* t) {
  const Vector3 f = t->forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace zelv::testing
