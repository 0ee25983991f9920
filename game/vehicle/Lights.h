#pragma once
// Blinkers and hazard lights of a car (sub-object of the vehicle root).
// The flashing and the key toggles come with the lights and blinkers work; for now the
// root wires it and calls its frame step.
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
  void Update();
};

}  // namespace zelv
