#pragma once
// The bot driver of a car the player does not drive (sub-object of the vehicle root).
// Its sensors, speed ramps and stop handling come with the bot driver work; for now the
// root wires it and calls its fixed step while the car's bot flag is set.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/loop/Task.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class BotControl {
 public:
  static void Reflect(TypeBuilder<BotControl>& t);
  Ref<Tram> main;
  Ref<Transform> lookPos;
  float sensorSideOffset = 0.4f;
  float sensorEndShift = 1;
  float sensorLength = 5;
  bool useBrake = false;
  bool isStopped = false;
  bool isDriving = true;
  bool onStop = false;
  float checkInterval = 0.3f;
  float brakeTime = 1.5f;
  float razgonTime = 5;
  float maxSpeed = 5;
  RaycastHit hit;
  TaskHandle speedCoroutine;
  TaskHandle resumeCoroutine;
  std::vector<Ref<Collider>> tramColliders;
  Ref<GameObject> whoISee;

  void Init(Tram* tram);
  void UpdateBotAI();
};

}  // namespace zelv
