#include "game/vehicle/WaypointContainer.h"
