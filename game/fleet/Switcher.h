#pragma once
// The map's list of cars and the car the player occupies (`trams[currentTram]`). Its
// object is the parent of every car of the map. Tab moves the player to the next car,
// Left Shift with Tab to the previous one.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class Switcher final : public Component {
 public:
  ZELV_COMPONENT(Switcher)
  static void Reflect(TypeBuilder<Switcher>& t);
  std::vector<Ref<Tram>> trams;
  // -1: none chosen yet (the last car is taken at the next frame step).
  int32_t currentTram = -1;
  bool canSwitch = true;
  bool randomTram = false;
  // Joystick latch: set while the "Next" axis rests at 0, cleared after each switch.
  bool _canSwitch = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Switch();
  void SwitchBack();
  // Refills `trams` with every active car under this object, in hierarchy order.
  // `currentTram` is left for the caller to correct.
  void UpdateTramsList();

  // The player's car, or none while the list or the index is not usable.
  Tram* current() const;

 private:
  void SetPlayerHere(int index, bool value);
  void UpdateJoystick();
};

}  // namespace zelv
