/*
 * Rebuilds the position list that PointPosition serves from. Each point gets a watch that clears
 * `cacheCurrent_` when the point moves, so the next read comes back to TakePositions.
 */
#include "game/vehicle/WaypointContainer.h"

#include "engine/core/Reflection.h"

namespace zelv {

void WaypointContainer::Reflect(TypeBuilder<WaypointContainer>& t) {
  t.Field("waypoints", &WaypointContainer::waypoints)
      .Field("connectWaypoints", &WaypointContainer::connectWaypoints)
      .Field("color", &WaypointContainer::color)
      .Field("selectedColor", &WaypointContainer::selectedColor);
}

void WaypointContainer::TakePositions() const {
  const size_t n = waypoints.size();
  // Absent points keep a zero position and a 0 in `present_`, so indices still match `waypoints`.
  positions_.assign(n, Vector3(0, 0, 0));
  present_.assign(n, 0);
  while (watches_.size() < n) watches_.push_back(std::make_unique<PointWatch>());
  watches_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    PointWatch& watch = *watches_[i];
    watch.owner = this;
    Waypoint* point = waypoints[i].get();
    if (!point) {
      if (Transform* old = watch.watched()) old->RemoveWatcher(&watch);
      continue;
    }
    Transform* t = point->transform();
    t->AddWatcher(&watch);
    // Asked before the position is read, so a move right after is heard.
    t->WatchAgain();
    positions_[i] = t->position();
    present_[i] = 1;
  }
  // The counter covers the points of all segments, so a removal elsewhere also causes one rebuild
  // here.
  removalsSeen_ = Waypoint::removals();
  cacheCurrent_ = true;
}

}  // namespace zelv
