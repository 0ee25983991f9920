#include "game/vehicle/Waypoint.h"

#include "engine/core/Reflection.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(Waypoint)

}  // namespace zelv
