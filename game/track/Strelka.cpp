/*
 * Hands a car its next segment when its collider enters the zone. Strelka passes enter and exit
 * events to the struct that matches `type`; that struct looks for a Tram on the entering object,
 * keeps it in `tram` and, unless it is a slave car, calls SetNextWaypointContainer on it. Switch
 * and the two branch methods act on `tram`, so it must be set before they run. Apart from this, a
 * coroutine shows or hides the diverging switch's marker after a stored setting.
 */
#include "game/track/Strelka.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StoredValue.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {

void Razvodnaya::Reflect(TypeBuilder<Razvodnaya>& t) {
  t.Field("main", &Razvodnaya::main)
      .Field("left", &Razvodnaya::left)
      .Field("right", &Razvodnaya::right)
      .Field("toLeft", &Razvodnaya::toLeft)
      .Field("toRight", &Razvodnaya::toRight)
      .Field("marker", &Razvodnaya::marker)
      .Field("tram", &Razvodnaya::tram);
}

void Shodnaya::Reflect(TypeBuilder<Shodnaya>& t) {
  t.Field("main", &Shodnaya::main).Field("route", &Shodnaya::route).Field("tram", &Shodnaya::tram);
}

void Strelka::Reflect(TypeBuilder<Strelka>& t) {
  t.Field("type", &Strelka::type).Field("razvodnaya", &Strelka::razvodnaya).Field("shodnaya", &Strelka::shodnaya);
}

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

void Shodnaya::OnEnter(Collider& other) {
  Tram* car = other.gameObject()->GetComponent<Tram>();
  if (!car) return;
  tram = car;
  if (car->slave) return;
  car->SetNextWaypointContainer(route.get());
}

void Razvodnaya::OnEnter(Collider& other) {
  Tram* car = other.gameObject()->GetComponent<Tram>();
  if (!car) return;
  tram = car;
  if (car->slave) return;
  Switch();
}

void Razvodnaya::Switch() {
  Tram* car = tram.get();
  if (!car) return;
  const std::string& r = car->route;
  // A route listed on both sides goes left; the empty route is never listed.
  if (!r.empty()) {
    if (Contains(toLeft, r)) {
      SwitchLeft();
      return;
    }
    if (Contains(toRight, r)) {
      SwitchRight();
      return;
    }
  }
  // Reached when the route is empty or on neither list. Left needs the left blinker alone; with
  // both on, or neither, the car goes right.
  if (car->lights.LeftBlinkerOn && !car->lights.RightBlinkerOn) {
    SwitchLeft();
  } else {
    SwitchRight();
  }
}

void Razvodnaya::SwitchLeft() {
  if (Tram* car = tram.get()) car->SetNextWaypointContainer(left.get());
  // A scale of -1 on x mirrors the marker, and SwitchRight turns it back.
  if (Transform* m = marker.get()) m->SetLocalScale(Vector3(-1, 1, 1));
}

void Razvodnaya::SwitchRight() {
  if (Tram* car = tram.get()) car->SetNextWaypointContainer(right.get());
  if (Transform* m = marker.get()) m->SetLocalScale(Vector3(1, 1, 1));
}

void Strelka::OnTriggerEnter(Collider& other) {
  switch (type) {
    case Type::Сходная: shodnaya.OnEnter(other); break;
    case Type::Разводная: razvodnaya.OnEnter(other); break;
  }
}

void Strelka::OnTriggerExit(Collider&) {
  switch (type) {
    case Type::Сходная: shodnaya.OnExit(); break;
    case Type::Разводная: razvodnaya.OnExit(); break;
  }
}

void Strelka::Start() {
  if (type != Type::Сходная && razvodnaya.marker) StartCoroutine(CheckMarkerState(), "CheckMarkerState");
}

Task Strelka::CheckMarkerState() {
  while (true) {
    StoredInt<FilePrefs> setting("Markers", 0);
    const bool shown = setting.Get() == 1;
    if (Transform* m = razvodnaya.marker.get()) m->gameObject()->SetActive(shown);
    // The lambda refers to `setting` and `shown`, which stay alive in the coroutine's frame during
    // the wait. It resumes only when the comparison with 1 flips, so a change from 0 to 2 toggles
    // nothing.
    co_await WaitUntil([&] { return (setting.Get() == 1) != shown; });
  }
}

}  // namespace zelv
