#pragma once
// Player driving (sub-object of the vehicle root): turns the controller handle and the
// reversor into a change of the car's speed once per fixed step. The changes are per
// step, not scaled by time.
#include "engine/core/Ref.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;
class Controller;
class Slider;

class PlayerControl {
 public:
  static void Reflect(TypeBuilder<PlayerControl>& t);
  Ref<Tram> main;
  Ref<Controller> controller;
  Ref<Slider> reversor;
  float speed = 0;
  float maxSpeed = 7.5f;
  float targetSpeed = 0;
  int prevReversor = 0;

  // Handle positions beyond which it powers or brakes; in between the car coasts.
  static constexpr float kDeadZone = 0.15f;
  // Speed gained per step and unit of handle position.
  static constexpr float kPowerDivisor = 45.0f;
  static constexpr float kCoastLoss = 0.001f;
  // Speed lost per step while the current collector is down.
  static constexpr float kNoPowerLoss = 0.015f;

  void Init(Tram* tram);
  void Update();
};

}  // namespace zelv
