/*
 * Turns a key or button press on the player's car into a toggle for that car and those
 * ConsistFromHere lists with it. Update picks the kind, ToggleConsist passes it along the cars,
 * and ToggleOwn changes the flags and lamps of a single car. Init has to set `main` first, since
 * Update does nothing without it.
 */
#include "game/vehicle/Lights.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Lights::Reflect(TypeBuilder<Lights>& t) {
  t.Field("main", &Lights::main)
      .Field("leftBlinkers", &Lights::leftBlinkers)
      .Field("rightBlinkers", &Lights::rightBlinkers)
      .Field("LeftBlinkerOn", &Lights::LeftBlinkerOn)
      .Field("RightBlinkerOn", &Lights::RightBlinkerOn)
      .Field("avariyka", &Lights::avariyka);
}

void Lights::Init(Tram* tram) {
  main = tram;
  SetAll(leftBlinkers, false);
  SetAll(rightBlinkers, false);
}

void Lights::SetAll(const std::vector<Ref<GameObject>>& lamps, bool active) {
  for (auto& lamp : lamps) {
    if (lamp) lamp->SetActive(active);
  }
}

void Lights::Update() {
  Tram* car = main.get();
  // Cars without the player don't read the keys; they change only when a toggle reaches them
  // through ToggleConsist.
  if (!car || !car->playerHere) return;
  if (Input::GetKeyDown(KeyCode::Alpha1) || VirtualInput::GetButtonDown("LeftBlinkers")) LeftBlinkersOnOff();
  if (Input::GetKeyDown(KeyCode::Alpha2) || VirtualInput::GetButtonDown("RightBlinkers")) RightBlinkersOnOff();
  if (Input::GetKeyDown(KeyCode::Alpha3) || VirtualInput::GetButtonDown("Avariyka")) AvariykaOnOff();
}

void Lights::LeftBlinkersOnOff() { ToggleConsist(Kind::Left); }
void Lights::RightBlinkersOnOff() { ToggleConsist(Kind::Right); }
void Lights::AvariykaOnOff() { ToggleConsist(Kind::Hazard); }

// Each car toggles its own state, the last car first: states are not copied along the
// consist, so cars that differed before still differ after.
void Lights::ToggleConsist(Kind kind) {
  Tram* car = main.get();
  // Without a car there is no consist to walk, so the toggle stays with these lamps.
  if (!car) {
    ToggleOwn(kind);
    return;
  }
  std::vector<Tram*> consist = car->ConsistFromHere();
  for (auto it = consist.rbegin(); it != consist.rend(); ++it) {
    Lights& l = (*it == car) ? *this : (*it)->lights;
    l.ToggleOwn(kind);
  }
}

// Turning one kind on clears the other two. Pressing left during hazard lights sets LeftBlinkerOn,
// clears avariyka and leaves just the left lamps active.
void Lights::ToggleOwn(Kind kind) {
  switch (kind) {
    case Kind::Left:
      LeftBlinkerOn = !LeftBlinkerOn;
      // Off first, so the flashing starts again from its beginning.
      SetAll(leftBlinkers, false);
      SetAll(leftBlinkers, LeftBlinkerOn);
      SetAll(rightBlinkers, false);
      RightBlinkerOn = false;
      avariyka = false;
      break;
    case Kind::Right:
      RightBlinkerOn = !RightBlinkerOn;
      SetAll(rightBlinkers, false);
      SetAll(rightBlinkers, RightBlinkerOn);
      SetAll(leftBlinkers, false);
      LeftBlinkerOn = false;
      avariyka = false;
      break;
    case Kind::Hazard:
      LeftBlinkerOn = false;
      RightBlinkerOn = false;
      avariyka = !avariyka;
      // Both sides go dark before either is lit again, so a side that was already flashing
      // restarts together with the other. A second press leaves everything off; a blinker that was
      // on before the hazard lights does not come back.
      SetAll(leftBlinkers, false);
      SetAll(rightBlinkers, false);
      SetAll(leftBlinkers, avariyka);
      SetAll(rightBlinkers, avariyka);
      break;
  }
}

}  // namespace zelv
