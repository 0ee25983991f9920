#pragma once
// A track segment: its points in the order of travel. Where one segment continues
// another, its point 0 lies on the last point of the one before, so a bogie entering
// it heads for point 1 first.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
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
};

}  // namespace zelv
