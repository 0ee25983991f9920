#include "game/vehicle/WaypointContainer.h"

#include "engine/core/Reflection.h"

namespace zelv {

void WaypointContainer::Reflect(TypeBuilder<WaypointContainer>& t) {
  t.Field("waypoints", &WaypointContainer::waypoints)
      .Field("connectWaypoints", &WaypointContainer::connectWaypoints)
      .Field("color", &WaypointContainer::color)
      .Field("selectedColor", &WaypointContainer::selectedColor);
}

}  // namespace zelv
