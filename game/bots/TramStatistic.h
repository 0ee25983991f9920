#pragma once
// Trip statistics of a car (sub-object of the vehicle root): distance driven by the
// player and passengers boarded. The root wires it.
#include "engine/core/Ref.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class TramStatistic {
 public:
  static void Reflect(TypeBuilder<TramStatistic>& t);
  Ref<Tram> main;
  float totalDistance = 0;
  float odometerMultiplier = 1;

  void Init(Tram* tram);
  float TotalDistance() const { return totalDistance * odometerMultiplier; }
};

}  // namespace zelv
