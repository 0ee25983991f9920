#include "game/vehicle/Waypoint.h"

#include "engine/core/Reflection.h"

namespace zelv {

}  // namespace zelv
