#pragma once
// Trip statistics of a car (sub-object of the vehicle root): the distance the player
// drives it, added in kilometres to "Probeg_" + the car object's name whenever the car
// comes to a standstill, and the passengers who board the player's train ("Passengers").
//
// The distance is sampled once a second while the player drives: a sample counts when
// the car still moves at 0.2 m/s or more at its end. What was driven since the last
// standstill is lost when the car is removed while moving.
#include <string>

#include "engine/core/Ref.h"
#include "engine/loop/Task.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class TramStatistic {
 public:
  static void Reflect(TypeBuilder<TramStatistic>& t);
  Ref<Tram> main;
  // Metres driven by the player since the last standstill.
  float totalDistance = 0;
  float odometerMultiplier = 1;

  // Called by the vehicle root when enabled: starts the distance task on the root.
  void Init(Tram* tram);
  float TotalDistance() const { return totalDistance * odometerMultiplier; }
  // A walker reached a door of this car; counted when the player is in this car's
  // train and the train is not bot-driven.
  void UpdatePassengers();

  // The mileage key of a car object.
  static std::string MileageKey(const std::string& carObjectName) { return "Probeg_" + carObjectName; }

 private:
  Task CalculateDistance();
  bool DrivenByPlayer() const;
};

}  // namespace zelv
