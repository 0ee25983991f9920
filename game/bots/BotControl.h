#pragma once
// The bot driver of a car the player does not drive (sub-object of the vehicle root).
// It never steers: the track and the switches choose the path. It commands the car's
// speed only, in linear ramps run as timed tasks on the root (braking to 0 over
// `brakeTime`, accelerating to `maxSpeed` over `razgonTime`), from what three ray
// sensors at the front of the car see: anything whose collider carries the tag "Tram"
// (vehicles, and the blocking objects a red light or an occupied block shows). A slow
// loop (`CheckSpeed`) turns the sensor verdict into ramps and restarts a car that has
// stood two seconds with a free track. When two bots see each other, the one that
// braked first keeps braking and the other drives on. A car whose route is the empty
// string halts with its hazard lights on. Stops brake it with StopTram, hold it with
// `onStop` and release it with ResumeTram.
//
// A watch notices a bot that stands still for a minute with nothing that explains it
// (no stop dwell, no light or signal ahead, no car ahead that waits for a reason,
// such as three bots that see each other in a ring) and logs one warning.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/loop/Task.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/RaycastHit.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class BotControl {
 public:
  static void Reflect(TypeBuilder<BotControl>& t);
  Ref<Tram> main;
  // Sensor base at the front of the car: the centre sensor's origin and direction.
  Ref<Transform> lookPos;
  float sensorSideOffset = 0.4f;
  float sensorEndShift = 1;
  float sensorLength = 5;
  // Sensor verdict of the last fixed step: an obstacle is in the way.
  bool useBrake = false;
  bool isStopped = false;
  bool isDriving = true;
  // Set by a stop while the car dwells there.
  bool onStop = false;
  float checkInterval = 0.3f;
  float brakeTime = 1.5f;
  float razgonTime = 5;
  float maxSpeed = 5;
  RaycastHit hit;
  TaskHandle speedCoroutine;
  // The acceleration ramp a braking ramp may cancel; cleared when a braking ramp ends.
  // Whether one is under way is asked of the task (a finished ramp leaves its handle).
  TaskHandle resumeCoroutine;
  std::vector<Ref<Collider>> tramColliders;
  // What made the bot brake in the last fixed step; read by other bots.
  Ref<GameObject> whoISee;

  // Seconds of game time a bot may stand with nothing that explains it before the watch
  // logs it.
  float stuckAfter = 60;
  // The watch's warning for the present standstill, empty while the bot is not stuck.
  std::string stuckReport;

  void Init(Tram* tram);
  // Each fixed step while the car's bot flag is set.
  void UpdateBotAI();
  // A stop's arrival and departure.
  void StopTram();
  void ResumeTram();

  Task CheckSpeed();
  Task Stop();
  Task Resume();

  // Sensor origin for side -1 (left), 0 (centre) or +1 (right), and direction for a shift.
  Vector3 GetSensorStart(float dir) const;
  Vector3 GetSensorDir(float shift) const;
  // The collider is one of this car's own.
  bool SelfReaction(const Collider* collider) const;
  // The collider belongs to a car behind this one in its consist.
  bool TailReaction(const Collider* collider) const;
  // The car is already braking because of this car (or of a car behind it).
  bool IsSelfSeen(Tram* other) const;

  // Why a standing bot stands: the first thing along the chain of what it sees, and
  // what the cars in front of it see, that holds it for a reason; empty when nothing
  // does (a free track, an unknown obstacle, a car nobody drives, or a ring of bots).
  static std::string HeldBy(const Tram& car);

 private:
  // This step's rays, and the colliders tagged "Tram" they can meet.
  void GatherSensorCandidates();
  // One sensor ray (0 left, 1 centre, 2 right): true when it finds an obstacle, which it
  // stores in `whoISee`.
  bool Sense(int ray);
  // The sensors' side and shift: left, centre, right, in the order they are tried.
  static constexpr std::pair<float, float> kSensors[] = {{-1.0f, -0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
  struct Candidate {
    Collider* collider;
    ColliderShape shape;
  };
  std::vector<Candidate> candidates_;

 public:
  // Hands note(address, bytes) the grid cells the sensors read in the last step.
  template <class F>
  void NoteStepMemory(F&& note) const {
    for (size_t i = 0; i < cellsSeen_; ++i) note(cells_[i], 64);
    note(candidates_.data(), candidates_.size() * sizeof(Candidate));
  }

 private:
  const void* cells_[4] = {};
  size_t cellsSeen_ = 0;
  Vector3 rayStart_[3], rayDir_[3];
  void StartResume();
  void WatchStanding();
  float standing_ = 0;
  float sinceReason_ = 0;
};

}  // namespace zelv
