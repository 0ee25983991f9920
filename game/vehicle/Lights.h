#pragma once
// Blinkers and hazard lights of a car (sub-object of the vehicle root). At most one of
// the three is on; each toggle acts on this car and every car behind it, and switches
// the lamp objects, whose Blinkers make them flash.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class Lights {
 public:
  static void Reflect(TypeBuilder<Lights>& t);
  Ref<Tram> main;
  std::vector<Ref<GameObject>> leftBlinkers;
  std::vector<Ref<GameObject>> rightBlinkers;
  bool LeftBlinkerOn = false;
  bool RightBlinkerOn = false;
  bool avariyka = false;

  void Init(Tram* tram);
  // Keys 1, 2, 3 (or the on-screen buttons) on the player's car.
  void Update();
  void LeftBlinkersOnOff();
  void RightBlinkersOnOff();
  void AvariykaOnOff();

 private:
  enum class Kind { Left, Right, Hazard };
  // Applies a toggle to every car from the last one up to this one (tail first).
  void ToggleConsist(Kind kind);
  void ToggleOwn(Kind kind);
  static void SetAll(const std::vector<Ref<GameObject>>& lamps, bool active);
};

}  // namespace zelv
