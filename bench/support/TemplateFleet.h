#pragma once
// A fleet of real vehicle template copies (their colliders, door zones, renderers,
// animators, sounds and timed tasks) driving round one closed loop of track points
// 2 m apart, 24 m of track per car, as the benchmarks of the fixed step, the frame
// and spawning need it. The loop is a circle on flat ground; car 0 is the player's.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/Game.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv::bench {

constexpr int kPointsPerCar = 12;
constexpr float kPointSpacing = 2.0f;

struct TemplateFleet {
  WaypointContainer* loop = nullptr;
  std::vector<Tram*> cars;
  TemplateRef model;
  int capacity = 0;

  // A loop with room for `capacity` cars; none placed yet.
  explicit TemplateFleet(int capacityCars, const std::string& modelName = "T3SU") : capacity(capacityCars) {
    RegisterGame();
    model = SceneFile::LoadTemplate("templates/" + modelName + ".json");
    const int points = capacityCars * kPointsPerCar;
    const float radius = kPointSpacing * static_cast<float>(points) / (2 * Mathf::PI);
    GameObject* g = GameObject::Create("Loop");
    loop = g->AddComponent<WaypointContainer>();
    for (int i = 0; i < points; ++i) {
      const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(points);
      GameObject* p = GameObject::Create("P" + std::to_string(i), g->transform());
      p->transform()->SetPosition({radius * std::sin(a), 0, radius * std::cos(a)});
      loop->waypoints.emplace_back(p->AddComponent<Waypoint>());
    }
  }

  Vector3 Point(int index) const {
    return loop->waypoints[static_cast<size_t>(index % loop->count())]->transform()->position();
  }

  // Copies the model into the next free slot of the loop, its bogies on the track,
  // running at `speed`.
  Tram* Place(float speed = 8.0f) {
    const int slot = static_cast<int>(cars.size());
    const int rear = slot * kPointsPerCar;
    const Vector3 at = Point(rear);
    const Quaternion heading = Quat::LookRotation(Point(rear + 3) - at, Vec3::up);
    GameObject* car = Instantiate(model, at, heading);
    Tram* tram = car->GetComponentInChildren<Tram>();
    for (Bogie* b : car->GetComponentsInChildren<Bogie>()) {
      b->waypointContainer = loop;
      const float ahead = glm::length(b->transform()->position() - at);
      b->currentWaypointIndex = (rear + static_cast<int>(std::ceil(ahead / kPointSpacing)) + 1) % loop->count();
    }
    tram->currentRoute = loop;
    tram->speed = speed;
    tram->playerHere = slot == 0;
    cars.push_back(tram);
    return tram;
  }
};

// The frame sequence with only its fixed-step phase: one RunFrame of the fixed length
// is then exactly one fixed step.
inline PlayerLoopSystem FixedStepOnly() {
  PlayerLoopSystem loop = PlayerLoop::GetDefaultPlayerLoop();
  std::vector<PlayerLoopSystem> kept;
  for (PlayerLoopSystem& phase : loop.subSystemList) {
    if (phase.type == "FixedUpdate") kept.push_back(phase);
  }
  loop.subSystemList = kept;
  return loop;
}

// The frame sequence with nothing but the Start calls of new components.
inline PlayerLoopSystem StartCallsOnly() {
  PlayerLoopSystem loop = PlayerLoop::GetDefaultPlayerLoop();
  for (PlayerLoopSystem& phase : loop.subSystemList) {
    auto& subs = phase.subSystemList;
    subs.erase(std::remove_if(subs.begin(), subs.end(),
                              [](const PlayerLoopSystem& s) { return s.type != "ScriptRunBehaviourStart"; }),
               subs.end());
  }
  return loop;
}

// The frame sequence without drawing.
inline PlayerLoopSystem WithoutRender() {
  PlayerLoopSystem loop = PlayerLoop::GetDefaultPlayerLoop();
  for (PlayerLoopSystem& phase : loop.subSystemList) {
    auto& subs = phase.subSystemList;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [](const PlayerLoopSystem& s) { return s.type == "Render"; }),
               subs.end());
  }
  return loop;
}

}  // namespace zelv::bench
