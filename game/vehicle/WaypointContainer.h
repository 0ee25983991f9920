#pragma once
// A track segment: its points in the order of travel. Where one segment continues
// another, its point 0 lies on the last point of the one before, so a bogie entering
// it heads for point 1 first.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/vehicle/Waypoint.h"

namespace zelv {

template <class T>
class TypeBuilder;

class WaypointContainer : public Component {
 public:
  ZELV_COMPONENT(WaypointContainer)
  static void Reflect(TypeBuilder<WaypointContainer>& t);
  std::vector<Ref<Waypoint>> waypoints;
  // Display properties of track-editing tools; the game does not read them.
  bool connectWaypoints = true;
  Color color{0, 0, 1, 1};
  Color selectedColor{0, 1, 0, 1};

  int count() const { return static_cast<int>(waypoints.size()); }

  // The world position of point i (0 <= i < count()); false for a point that is absent
  // (removed, or never set). The positions are copied into one list and taken again
  // only when a point moved, was removed or the list grew: a thousand bogies reading
  // their target point's object every step would each wait on memory nobody else
  // touches, while the list is shared by every bogie on the segment.
  bool PointPosition(int i, Vector3& out) const {
    if (!cacheCurrent_ || positions_.size() != waypoints.size() || removalsSeen_ != Waypoint::removals()) {
      TakePositions();
    }
    out = positions_[static_cast<size_t>(i)];
    return present_[static_cast<size_t>(i)] != 0;
  }

  // Fetches point i's position ahead of a PointPosition call; touches nothing.
  void PrefetchPoint(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < positions_.size()) __builtin_prefetch(positions_.data() + i);
  }

 private:
  // Hears the first move of a point after its position was taken.
  struct PointWatch final : TransformWatcher {
    const WaypointContainer* owner = nullptr;
    void OnWatchedTransformChanged() override { owner->cacheCurrent_ = false; }
  };
  void TakePositions() const;
  mutable std::vector<Vector3> positions_;
  mutable std::vector<uint8_t> present_;
  mutable std::vector<std::unique_ptr<PointWatch>> watches_;
  mutable uint64_t removalsSeen_ = 0;
  mutable bool cacheCurrent_ = false;
};

}  // namespace zelv
