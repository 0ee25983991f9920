#include "game/vehicle/InMapSpeedometers.h"

#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"
