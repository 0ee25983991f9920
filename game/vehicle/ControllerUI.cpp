#include "game/vehicle/ControllerUI.h"
