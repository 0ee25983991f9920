#include "game/vehicle/Waypoint.h"
