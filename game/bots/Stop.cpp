/*
 * Runs a stop as cooperating tasks: one cycle for the vehicle being served, and three endless
 * watches over its distance, the marker's colour and the marker's visibility. A trigger entry
 * claims the stop by setting `tram` and starts the cycle, which gives the walkers doors as targets
 * and waits until they have deactivated themselves. The tasks talk through the stop's fields, so
 * the cycle tests `tram` again after its waits before going on with the vehicle. A cycle that
 * finishes or loses its vehicle ends in Reset, which clears the state and brings the walkers back.
 */
#include "game/bots/Stop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Random.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoredValue.h"
#include "game/vehicle/Pricep.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Stop::Reflect(TypeBuilder<Stop>& t) {
  t.Field("tram", &Stop::tram)
      .Field("StopTime", &Stop::StopTime)
      .Field("reloadTime", &Stop::reloadTime)
      .Field("distanceTotram", &Stop::distanceTotram)
      .Field("criticDistance", &Stop::criticDistance)
      .Field("stopAreWorking", &Stop::stopAreWorking)
      .Field("stopOccupied", &Stop::stopOccupied)
      .Field("stopIsReloading", &Stop::stopIsReloading)
      .Field("marker", &Stop::marker)
      .Field("red", &Stop::red)
      .Field("yellow", &Stop::yellow)
      .Field("green", &Stop::green);
}

void Stop::Start() {
  _transform = transform();
  for (Passenger* p : GetComponentsInChildren<Passenger>()) {
    passenger.emplace_back(p);
    // Shares its index with `passenger`: Reset pairs the two lists by it, so neither may be
    // reordered or shortened alone.
    originalPositions.push_back(p->transform()->position());
  }
  LaunchWatches();
}

// On the first enable Start has not run yet. It collects the walkers and launches the watches
// itself, so launching them here as well would run each watch twice.
void Stop::OnEnable() {
  // Disabling ended every task of the stop; a stop enabled again starts afresh.
  if (!started()) return;
  RestartStop();
  LaunchWatches();
}

void Stop::LaunchWatches() {
  SetMarkerColors();
  CheckMarkerState();
  CheckDistanceToTram();
}

void Stop::OnTriggerEnter(Collider& other) {
  Tram* car = other.gameObject()->GetComponent<Tram>();
  // Counted ahead of the guard below, which turns away a car that is already being served. With
  // two colliders of that car in the zone the count is 2, and when one leaves, the car is still
  // inside.
  if (car && car == tram.get()) ++tramContacts_;
  if (!other.CompareTag("Tram") || !car || car->slave || stopOccupied || stopIsReloading) return;
  stopOccupied = true;
  tram = car;
  tramContacts_ = 1;
  if (!car->canHaveRoute) {
    stopOccupied = false;
    tram = nullptr;
    tramContacts_ = 0;
    return;
  }
  OnStop();
}

void Stop::OnTriggerExit(Collider& other) {
  if (tram && other.gameObject() == tram->gameObject() && tramContacts_ > 0) --tramContacts_;
}

bool Stop::AllPassengersDisabled() const {
  return std::none_of(passenger.begin(), passenger.end(), [](const Ref<Passenger>& p) {
    return p && p->gameObject()->activeSelf();
  });
}

std::vector<Transform*> Stop::DoorTargets(Tram* served) const {
  // All doors of the served car, all of the car behind it, the first of the third.
  std::vector<Transform*> doors;
  // With `firstOnly` the loop ends at the first door that exists; an empty reference does not use
  // it up. The side test further down may still drop that door.
  auto add = [&doors](const Tram* car, bool firstOnly) {
    for (const Ref<Transform>& d : car->doors) {
      if (Transform* t = d.get()) {
        doors.push_back(t);
        if (firstOnly) break;
      }
    }
  };
  add(served, false);
  if (Tram* second = served->tail.get()) {
    add(second, false);
    if (Tram* third = second->tail.get()) add(third, true);
  }

  // Walkers only go to doors on the platform's side: one sent to a door on the far
  // side would walk through the car.
  Vector3 platform{0, 0, 0};
  int counted = 0;
  for (size_t i = 0; i < originalPositions.size(); ++i) {
    platform += originalPositions[i];
    ++counted;
  }
  // The centre comes from the walkers' starting places, not from where they stand now; a stop
  // without walkers uses its own position.
  platform = counted > 0 ? platform / static_cast<float>(counted) : _transform->position();
  // Each door is judged against its own car, because the cars of a train standing in a curve point
  // different ways.
  std::erase_if(doors, [&](Transform* door) {
    const Transform* body = served->transform();
    if (Tram* car = door->gameObject()->GetComponentInParent<Tram>(true)) {
      body = car->transform();
    } else if (Pricep* section = door->gameObject()->GetComponentInParent<Pricep>(true)) {
      body = section->transform();
    }
    const Vector3 right = body->right();
    const float doorSide = glm::dot(door->position() - body->position(), right);
    const float platformSide = glm::dot(platform - body->position(), right);
    // Along the car's right axis, a door at 1.2 and a platform at 4 give 4.8, so the door stays; a
    // door at -1.2 gives -4.8 and is dropped. A car facing the other way flips both signs and gets
    // the same answer.
    return doorSide * platformSide < 0;
  });
  return doors;
}

void Stop::OnStop() { cycle_ = StartCoroutine(StopCycle(), "OnStop"); }

Task Stop::StopCycle() {
  // The vehicle this cycle serves; a reset (which ends this task) or its removal
  // clears `tram`.
  auto gone = [this] { return !tram; };

  stopAreWorking = true;
  tram->botControl.onStop = true;
  co_await WaitForEndOfFrame();
  if (gone()) {
    Reset();
    co_return;
  }

  // Arrival: a bot is braked to a standstill; the player halts by themselves.
  if (tram->AI) tram->botControl.StopTram();
  waitingForPlayerDoors_ = !tram->AI;
  co_await WaitUntil([this] { return !tram || tram->speed == 0; });

  // Doors: a bot's are opened; the player's car is served once it stands in the zone
  // with its doors open.
  if (!gone() && tram->AI && !tram->animParts.doorsOpened) tram->animParts.OpenCloseDoors();
  co_await WaitUntil([this] {
    if (!tram) return true;
    // Read anew at each poll, so a car that changes between bot and player during the wait is
    // followed. The zone is asked of the player only.
    waitingForPlayerDoors_ = !tram->AI;
    return tram->animParts.doorsOpened && tram->speed == 0 && (tram->AI || tramInZone());
  });
  waitingForPlayerDoors_ = false;
  if (gone()) {
    Reset();
    co_return;
  }
  co_await WaitForSeconds(1);
  if (gone()) {
    Reset();
    co_return;
  }

  // Dispatch: slow walkers to the first door, the others to any door.
  const std::vector<Transform*> doors = DoorTargets(tram.get());
  // Without a door no walker gets a target, and none would board: waiting for them would hold the
  // vehicle, so the cycle goes straight on to the departure.
  if (doors.empty()) {
    Debug::LogWarning(gameObject()->name + ": у транспорта нет дверей со стороны платформы, посадка пропущена");
  } else {
    for (const Ref<Passenger>& ref : passenger) {
      Passenger* p = ref.get();
      if (!p) continue;
      // A speed of exactly 0.5 still counts as slow and takes index 0, the first door left after
      // the side test; the default speed of 1 draws at random.
      const int index = p->moveSpeed <= 0.5f ? 0 : Random::Range(0, static_cast<int>(doors.size()));
      p->target = doors[index];
    }
    // A walker that switched itself off to clear a jam counts here just like one that boarded, so
    // the jam does not hold the vehicle.
    co_await WaitUntil([this] { return !tram || AllPassengersDisabled(); });
    if (gone()) {
      Reset();
      co_return;
    }
  }
  co_await WaitForEndOfFrame();
  if (gone()) {
    Reset();
    co_return;
  }

  // Departure: a bot dwells, closes its doors and leaves; the player's car is let go.
  if (tram->AI) {
    co_await WaitForSeconds(StopTime);
    if (gone()) {
      Reset();
      co_return;
    }
    // The same call opens and closes, so the state is tested first: doors already closed would
    // open again.
    if (tram->animParts.doorsOpened) tram->animParts.OpenCloseDoors();
    co_await WaitForSeconds(3);
    if (gone()) {
      Reset();
      co_return;
    }
    if (tram->AI) tram->botControl.ResumeTram();
  }
  // `stopAreWorking` stays set, and that combination turns the marker from yellow to red.
  stopOccupied = false;
  tram->botControl.onStop = false;
  co_await WaitUntil([this] { return !tram || !tram->animParts.doorsOpened; });
  co_await WaitForEndOfFrame();
  // Looks once more after the frame has ended: doors opened again in the meantime put off the
  // reload.
  co_await WaitWhile([this] { return tram && tram->animParts.doorsOpened; });
  if (gone()) {
    Reset();
    co_return;
  }

  // `tram` stays set during the reload, but this flag idles the distance watch, so a vehicle
  // driving beyond `criticDistance` does not cut the reload short.
  stopIsReloading = true;
  co_await WaitForSeconds(reloadTime);
  cycle_ = {};
  Reset();
}

void Stop::RestartStop() {
  // A cycle still running would go on with whatever vehicle comes next.
  if (cycle_.IsRunning()) StopCoroutine(cycle_);
  cycle_ = {};
  Reset();
}

void Stop::Reset() {
  stopAreWorking = false;
  stopOccupied = false;
  stopIsReloading = true;
  // Has to come before `tram` is cleared, or the vehicle would keep its flag.
  if (Tram* t = tram.get()) t->botControl.onStop = false;
  tram = nullptr;
  distanceTotram = 0;
  tramContacts_ = 0;
  waitingForPlayerDoors_ = false;
  for (size_t i = 0; i < passenger.size(); ++i) {
    Passenger* p = passenger[i].get();
    if (!p) continue;
    Transform* t = p->transform();
    // Moved home before it is activated, so that a walker does not wake up at the door where it
    // vanished.
    t->SetPosition(originalPositions[i]);
    t->SetLocalRotation(Quat::identity());
    p->gameObject()->SetActive(true);
    // Without a target a walker idles and ignores doors until the next dispatch.
    p->target = nullptr;
  }
  stopIsReloading = false;
}

void Stop::CheckDistanceToTram() { StartCoroutine(DistanceWatch(), "CheckDistanceToTram"); }

Task Stop::DistanceWatch() {
  while (true) {
    co_await WaitUntil([this] { return tram && !stopIsReloading; });
    co_await WaitForEndOfFrame();
    if (Tram* t = tram.get()) distanceTotram = Vec3::Distance(t->transform()->position(), _transform->position());
    co_await WaitForEndOfFrame();
    // During the frame wait the vehicle may have gone or the reload begun; the measured distance
    // then no longer matters.
    if (!tram || stopIsReloading) continue;
    if (distanceTotram >= criticDistance) {
      RestartStop();
      co_await WaitForSeconds(0.25);
      co_await WaitForEndOfFrame();
    }
  }
}

std::shared_ptr<Material> Stop::MarkerMaterial() const {
  if (!stopAreWorking) return green;
  return stopOccupied ? yellow : red;
}

void Stop::SetMarkerColors() { StartCoroutine(MarkerColorTask(), "SetMarkerColors"); }

Task Stop::MarkerColorTask() {
  while (true) {
    co_await WaitForEndOfFrame();
    std::shared_ptr<Material> chosen = MarkerMaterial();
    co_await WaitForSeconds(0.01);
    if (MeshRenderer* m = marker.get()) m->SetMaterial(chosen);
    const bool working = stopAreWorking, occupied = stopOccupied;
    // Sleeps until either flag differs from the values just noted, so the material is not set
    // again every frame.
    co_await WaitUntil([this, working, occupied] { return stopAreWorking != working || stopOccupied != occupied; });
    co_await WaitForEndOfFrame();
  }
}

void Stop::CheckMarkerState() { StartCoroutine(MarkerStateTask(), "CheckMarkerState"); }

Task Stop::MarkerStateTask() {
  while (true) {
    StoredInt<FilePrefs> setting("Markers", 0);
    // Only the value 1 shows the marker; a missing key reads as 0 and hides it.
    const bool shown = setting.Get() == 1;
    if (MeshRenderer* m = marker.get()) m->SetEnabled(shown);
    co_await WaitUntil([&] { return (setting.Get() == 1) != shown; });
  }
}

}  // namespace zelv
