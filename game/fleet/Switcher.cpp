#include "game/fleet/Switcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/platform/Random.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Switcher::Reflect(TypeBuilder<Switcher>& t) {
  t.Field("trams", &Switcher::trams)
      .Field("currentTram", &Switcher::currentTram)
      .Field("canSwitch", &Switcher::canSwitch)
      .Field("randomTram", &Switcher::randomTram)
      .Field("_canSwitch", &Switcher::_canSwitch)
      .Method("Switch", &Switcher::Switch)
      .Method("SwitchBack", &Switcher::SwitchBack)
      .Method("UpdateTramsList", &Switcher::UpdateTramsList);
}

void Switcher::Awake() {
  if (!randomTram) return;
  const int n = static_cast<int>(trams.size());
  currentTram = Random::Range(0, n);
  // Land on the head car of a consist of up to three cars.
  for (int step = 0; step < 2; ++step) {
    if (currentTram > 0 && currentTram < n && trams[currentTram] && trams[currentTram]->slave) currentTram--;
  }
}

void Switcher::Start() {
  for (size_t i = 1; i < trams.size(); ++i) SetPlayerHere(static_cast<int>(i), false);
  if (!trams.empty()) SetPlayerHere(currentTram, true);
}

void Switcher::Update() {
  const bool joystick = FilePrefs::GetInt("UseJoy", 0) == 1;
  if (Time::timeScale() == 1.0f && canSwitch && joystick) {
    // A joystick reads its axis only: the keys and the button belong to the other mode.
    UpdateJoystick();
  } else if (Time::timeScale() == 1.0f && canSwitch) {
    const bool shift = Input::GetKey(KeyCode::LeftShift);
    const bool tab = Input::GetKeyDown(KeyCode::Tab);
    if (tab && shift) {
      SwitchBack();
    } else if ((tab || VirtualInput::GetButtonDown("Next")) && !shift) {
      Switch();
    } else if (VirtualInput::GetButtonDown("Previous") && !shift) {
      // The on-screen and pad way back (keys: Left Shift with Tab).
      SwitchBack();
    }
  }
  if (currentTram == -1 && !trams.empty()) {
    SetPlayerHere(0, false);
    currentTram = static_cast<int32_t>(trams.size()) - 1;
    SetPlayerHere(currentTram, true);
  }
}

void Switcher::UpdateJoystick() {
  const float axis = VirtualInput::GetAxis("Next");
  if (axis == 1.0f && _canSwitch) {
    Switch();
    _canSwitch = false;
  } else if (axis == -1.0f && _canSwitch) {
    SwitchBack();
    _canSwitch = false;
  } else if (axis == 0.0f) {
    _canSwitch = true;
  }
}

void Switcher::Switch() {
  // The list is never meant to be empty while a map runs; if it is, there is no car to
  // move to, and indexing it would read past its end.
  if (trams.empty()) return;
  SetPlayerHere(currentTram, false);
  currentTram++;
  if (currentTram >= static_cast<int32_t>(trams.size()) || currentTram < 0) currentTram = 0;
  SetPlayerHere(currentTram, true);
}

void Switcher::SwitchBack() {
  if (trams.empty()) return;
  SetPlayerHere(currentTram, false);
  currentTram--;
  if (currentTram < 0 || currentTram >= static_cast<int32_t>(trams.size())) {
    currentTram = static_cast<int32_t>(trams.size()) - 1;
  }
  SetPlayerHere(currentTram, true);
}

void Switcher::UpdateTramsList() {
  trams.clear();
  for (Tram* t : gameObject()->GetComponentsInChildren<Tram>(false)) trams.emplace_back(t);
}

Tram* Switcher::current() const {
  if (currentTram < 0 || currentTram >= static_cast<int32_t>(trams.size())) return nullptr;
  return trams[currentTram].get();
}

void Switcher::SetPlayerHere(int index, bool value) {
  if (index < 0 || index >= static_cast<int>(trams.size())) return;
  if (Tram* t = trams[index].get()) t->playerHere = value;
}

}  // namespace zelv
