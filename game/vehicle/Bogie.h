#pragma once
// Moves one bogie along its track segment: it chases the segment's points in order at
// the speed its car hands it, takes the pending segment a switch gave it when it runs
// out of points (or runs its segment again from the start), spins its wheel sets and,
// with a mount point, is pulled back onto it when it drifts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Bogie final : public Component {
 public:
  ZELV_COMPONENT(Bogie)
  static void Reflect(TypeBuilder<Bogie>& t);
  float speed = 1;
  int direction = 1;
  float rotateSpeed = 2;
  // The bogie has left no segment behind and targets point 0 or less: it stands at the
  // start of the rails and must not be driven backwards.
  bool railsEnd = false;
  bool smooth = false;
  std::vector<Ref<WaypointContainer>> prevContainers;
  Ref<WaypointContainer> waypointContainer;
  // The first pending segment, taken when the current one runs out.
  Ref<WaypointContainer> nextContainer;
  // Further pending segments, in the order they were handed over: switches closer
  // together than a consist is long hand a rear bogie a second segment before it took
  // the first, and every bogie must run every segment its leading bogie ran.
  std::vector<Ref<WaypointContainer>> laterContainers;
  // The bogie stands at the last point of an open segment with nothing pending: the
  // rails end ahead of it, so its car must not drive on.
  bool railsEndAhead = false;
  int currentWaypointIndex = 0;
  int currentPrevContainer = 0;
  Vector3 axis{0, 1, 0};
  std::vector<Ref<Transform>> Wheels;
  float wheelsSpeedMultiplier = 1;
  Transform* _transform = nullptr;
  Ref<Transform> pivot;
  TaskHandle reversorCoroutine;

  void OnEnable() override;
  void FixedUpdate() override;
  void Move();
  // The bogie's far fields, then its wheel sets (a step turns each of them).
  void PrefetchStep(int stage) const override;

  // Hands the bogie a segment to take after the ones already pending; the segment last
  // handed over is not queued twice (a car entering the same zone again).
  void AddPending(WaypointContainer* segment);
  // Standing at the end of open rails with nothing to take: the car must stop.
  // It runs onto the last point at its speed first, so the car stops exactly there.
  bool StandsAtRailsEnd() const;
  // A segment is open when its last point lies farther from its first than its longest
  // step: running it again from point 0 would cut across country.
  static bool IsOpen(const WaypointContainer& segment);

  // Distance below which a target point counts as reached.
  static constexpr float kArrivalDistance = 0.2f;
  // Drift from the mount point at which the bogie is put back onto it.
  static constexpr float kPivotTolerance = 0.05f;

 private:
  // The index ran past the last point: take the pending segment at its point 1, run a
  // closed segment again from point 0, or stop at the last point of an open one.
  void PassSegmentEnd();
  void SpinWheels(float degrees);
  Task CheckSmooth();
  Task FixPosition();

  // Up to this many wheel sets are reached through watches kept in the bogie itself.
  static constexpr size_t kWatchedWheels = 4;
  struct WheelWatch final : TransformWatcher {
    void OnWatchedTransformChanged() override {}
  };
  WheelWatch wheelWatches_[kWatchedWheels];
  const Ref<Transform>* wheelsSeen_ = nullptr;
  size_t wheelsSeenCount_ = 0;
  size_t wheelCount_ = 0;
};

}  // namespace zelv
