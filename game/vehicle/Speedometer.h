#pragma once
// Speed displays of a car (sub-object of the vehicle root): the needle and the number
// of the map's gauge for this model. While the car is the player's, the needle turns
// every late frame step and the number is rewritten five times a second.
#include "engine/core/Ref.h"
#include "engine/loop/Task.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;
class InMapSpeedometers;

class Speedometer {
 public:
  static void Reflect(TypeBuilder<Speedometer>& t);
  Ref<Tram> main;
  float maxSpeed = 0;
  float minSpeedArrowAngle = 0;
  float maxSpeedArrowAngle = 0;
  Ref<Text> speedLabel;
  Ref<RectTransform> arrow;
  float speed = 0;
  Ref<InMapSpeedometers> speedometers;
  float newSpeed = 0;

  void Init(Tram* tram);
  void LateUpdate();

 private:
  Task UpdateSpeed();
  // The one number task: initialising again (save and load do) replaces it.
  TaskHandle updateSpeed_;
};

}  // namespace zelv
