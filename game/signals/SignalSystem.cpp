/*
 * Keeps a list of the vehicle bodies inside a trigger zone and switches two sets of light objects
 * by it. Entering adds a body and shows red; leaving removes it, and green returns with the last
 * one. The field tram is set by a car that is not a slave and is cleared when the list empties.
 */
#include "game/signals/SignalSystem.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "game/vehicle/Pricep.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void SignalSystem::Reflect(TypeBuilder<SignalSystem>& t) {
  t.Field("redLights", &SignalSystem::redLights).Field("greenLights", &SignalSystem::greenLights).Field("tram", &SignalSystem::tram);
}

Tram* SignalSystem::VehicleOf(const Collider& body) {
  GameObject* g = body.gameObject();
  if (Tram* t = g->GetComponentInParent<Tram>(true)) return t;
  // A section with no motor car set gives null, and OnTriggerEnter then ignores the body.
  if (Pricep* section = g->GetComponentInParent<Pricep>(true)) return section->tram.get();
  return nullptr;
}

void SignalSystem::Show(bool occupied) {
  for (const Ref<GameObject>& g : redLights) {
    if (g) g->SetActive(occupied);
  }
  for (const Ref<GameObject>& g : greenLights) {
    if (g) g->SetActive(!occupied);
  }
}

void SignalSystem::Start() {
  tram = nullptr;
  inside_.clear();
  Show(false);
}

void SignalSystem::OnTriggerEnter(Collider& other) {
  // Vehicle bodies only: door zones and passengers pass unseen.
  if (other.isTrigger() || !other.CompareTag("Tram")) return;
  Tram* car = VehicleOf(other);
  if (!car) return;
  // Forget bodies that were removed without leaving (their exit came while unloading).
  std::erase_if(inside_, [](const Ref<Collider>& c) { return !c; });
  // A body reported twice is listed once, so a single exit removes it.
  if (std::none_of(inside_.begin(), inside_.end(), [&other](const Ref<Collider>& c) { return c.get() == &other; })) {
    inside_.emplace_back(&other);
  }
  // A slave car still turns the block red, but it is not recorded as the leading one.
  if (!tram && !car->slave) tram = car;
  Show(true);
}

void SignalSystem::OnTriggerExit(Collider& other) {
  auto it = std::find_if(inside_.begin(), inside_.end(), [&other](const Ref<Collider>& c) { return c.get() == &other; });
  // Colliders that OnTriggerEnter turned away are not in the list and change nothing here.
  if (it == inside_.end()) return;
  inside_.erase(it);
  std::erase_if(inside_, [](const Ref<Collider>& c) { return !c; });
  if (!inside_.empty()) return;
  tram = nullptr;
  Show(false);
}

}  // namespace zelv
