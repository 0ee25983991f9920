#include "game/vehicle/Speedometer.h"

#include "game/vehicle/InMapSpeedometers.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Speedometer::Init(Tram* tram) { main = tram; }

void Speedometer::LateUpdate() {}

}  // namespace zelv
