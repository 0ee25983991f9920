#include "game/vehicle/AnimParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void AnimParts::Reflect(TypeBuilder<AnimParts>& t) {
  t.Field("main", &AnimParts::main)
      .Field("doors", &AnimParts::doors)
      .Field("pant", &AnimParts::pant)
      .Field("doorsOpened", &AnimParts::doorsOpened)
      .Field("pantUp", &AnimParts::pantUp)
      .Field("doorSound", &AnimParts::doorSound)
      .Field("scepkaFront", &AnimParts::scepkaFront)
      .Field("scepkaRear", &AnimParts::scepkaRear)
      .Field("scepkaInitialized", &AnimParts::scepkaInitialized);
}

void AnimParts::Init(Tram* tram) {
  main = tram;
  tram->StartCoroutine(InitScepka(), "InitScepka");
}

void AnimParts::Update() {
  if (!main || !main->playerHere) return;
  if (Input::GetKeyDown(KeyCode::Q) || VirtualInput::GetButtonDown("Doors")) OpenCloseDoors();
  if (Input::GetKeyDown(KeyCode::T) || VirtualInput::GetButtonDown("Collector")) PantUpDown();
}

void AnimParts::ApplyDoors() {
  for (const Ref<Animator>& d : doors) {
    if (d) d->SetBool("Open", doorsOpened);
  }
  for (const Ref<Animator>& d : doors) {
    if (d) d->SetBool("Close", !doorsOpened);
  }
  if (main && main->playerHere && doorSound) doorSound->Play();
}

void AnimParts::ApplyPant() {
  if (!pant) return;
  pant->SetBool("On", pantUp);
  pant->SetBool("Off", !pantUp);
}

void AnimParts::OpenCloseDoors() {
  if (!main) return;
  // Walked as a list rather than by recursion, so that wrongly linked cars (a loop of
  // tail links) cannot recurse without end: the chain stops at a car seen before.
  const std::vector<Tram*> consist = main->ConsistFromHere();
  const bool newState = !doorsOpened;
  for (auto it = consist.rbegin(); it != consist.rend(); ++it) {
    (*it)->animParts.doorsOpened = newState;
    (*it)->animParts.ApplyDoors();
  }
}

void AnimParts::PantUpDown() {
  if (!main) return;
  const std::vector<Tram*> consist = main->ConsistFromHere();
  const bool newState = !pantUp;
  for (auto it = consist.rbegin(); it != consist.rend(); ++it) {
    (*it)->animParts.pantUp = newState;
    (*it)->animParts.ApplyPant();
  }
}

Task AnimParts::InitScepka() {
  scepkaInitialized = false;
  scepkaDecided_ = false;
  for (int i = 0; i < kScepkaDelayFrames; ++i) co_await WaitForEndOfFrame();
  ApplyScepka();
  co_await WaitForEndOfFrame();
  scepkaInitialized = true;
}

void AnimParts::ApplyScepka() {
  Tram* car = main.get();
  if (!car) return;
  scepkaDecided_ = true;
  shownSlave_ = car->slave;
  shownTail_ = static_cast<bool>(car->tail);
  if (scepkaFront) scepkaFront->gameObject()->SetActive(shownSlave_);
  if (scepkaRear) scepkaRear->gameObject()->SetActive(shownTail_);
}

void AnimParts::UpdateScepka() {
  Tram* car = main.get();
  if (!car) return;
  // The links first: a car on its own (most of them) looks at nothing else.
  Tram* head = car->head.get();
  Tram* tail = car->tail.get();
  // A consist coupled (or split) after the first decision: the spawner couples its
  // cars frames after copying them.
  if (scepkaDecided_ && (car->slave != shownSlave_ || (tail != nullptr) != shownTail_)) ApplyScepka();
  if (!scepkaInitialized) return;
  if (head && scepkaFront && scepkaFront->gameObject()->activeSelf()) {
    if (Transform* other = head->animParts.scepkaRear.get()) scepkaFront->LookAt(other->position());
  }
  if (tail && scepkaRear && scepkaRear->gameObject()->activeSelf()) {
    if (Transform* other = tail->animParts.scepkaFront.get()) {
      const Vector3 r = scepkaRear->position();
      scepkaRear->LookAt(2.0f * r - other->position());
    }
  }
}

}  // namespace zelv
