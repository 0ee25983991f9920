#include "game/vehicle/Pricep.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/loop/Time.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Pricep::Reflect(TypeBuilder<Pricep>& t) {
  t.Field("tram", &Pricep::tram)
      .Field("uzelSochleneniya", &Pricep::uzelSochleneniya)
      .Field("uzelPivot", &Pricep::uzelPivot)
      .Field("lookTarget", &Pricep::lookTarget)
      .Field("bogie", &Pricep::bogie)
      .Field("speed", &Pricep::speed)
      .Field("doors", &Pricep::doors)
      .Field("doorPoses", &Pricep::doorPoses);
}

void Pricep::Start() {
  _transform = transform();
  StartCoroutine(SyncDoors(), "SyncDoors");
}

void Pricep::FixedUpdate() {
  Tram* motor = tram.get();
  Bogie* own = bogie.get();
  if (!motor || !own || !_transform) return;

  if (Bogie* leader = motor->move._rearBogie.get()) {
    if (!own->waypointContainer) own->waypointContainer = leader->waypointContainer;
    if (own->prevContainers.empty() && own->currentWaypointIndex == 0) {
      own->currentWaypointIndex = leader->currentWaypointIndex;
    }
    // Pending segments come from the switches through the car (SetNextWaypointContainer),
    // queued like the car's own bogies'; copying the leader's first one would drop one
    // the section's bogie has not yet taken.
  }

  speed = motor->speed;
  own->speed = speed;

  const Vector3 pivot = own->transform()->position();
  _transform->SetPosition(pivot);
  if (lookTarget) _transform->LookAt(lookTarget->position(), Vec3::up);
  _transform->RotateAround(pivot, Vec3::up, speed * Time::deltaTime());

  if (uzelSochleneniya && uzelPivot) uzelSochleneniya->SetRotation(uzelPivot->rotation());
}

Task Pricep::SyncDoors() {
  // While the car stands the door points are put where the passengers expect them.
  while (true) {
    co_await WaitUntil([this] {
      Tram* motor = tram.get();
      return motor && motor->speed == 0;
    });
    const size_t n = std::min(doors.size(), doorPoses.size());
    for (size_t i = 0; i < n; ++i) {
      if (doors[i] && doorPoses[i]) doors[i]->SetPosition(doorPoses[i]->position());
    }
    co_await WaitUntil([this] {
      Tram* motor = tram.get();
      return motor && motor->speed != 0;
    });
    co_await WaitForNextFrame();
  }
}

}  // namespace zelv
