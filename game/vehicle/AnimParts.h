#pragma once
// The moving parts of a car (sub-object of the vehicle root): its doors and current
// collector, two-state toggles that act on the whole rest of the consist, and its two
// couplers, shown only where the car is coupled and kept pointing at the neighbour.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/loop/Task.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class AnimParts {
 public:
  static void Reflect(TypeBuilder<AnimParts>& t);
  Ref<Tram> main;
  std::vector<Ref<Animator>> doors;
  Ref<Animator> pant;
  bool doorsOpened = false;
  bool pantUp = false;
  Ref<AudioSource> doorSound;
  Ref<Transform> scepkaFront;
  Ref<Transform> scepkaRear;
  bool scepkaInitialized = false;

  // Frames the couplers wait after enabling, so that the links set right after a car
  // is copied into the scene are in place.
  static constexpr int kScepkaDelayFrames = 5;

  void Init(Tram* tram);
  // Frame step of the player's car: keys Q / button "Doors", and T.
  void Update();
  // Last sub-object step of each fixed step.
  void UpdateScepka();
  // Toggle the doors (the collector) of this car and of every car behind it: the cars
  // behind first take this car's state, then all turn together.
  void OpenCloseDoors();
  void PantUpDown();

 private:
  Task InitScepka();
  // Shows each coupler exactly where the car is coupled.
  void ApplyScepka();
  // The couplings the couplers show, so a coupling made or undone later is seen.
  bool scepkaDecided_ = false;
  bool shownSlave_ = false;
  bool shownTail_ = false;
  void ApplyDoors();
  void ApplyPant();
};

}  // namespace zelv
