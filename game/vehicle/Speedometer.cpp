#include "game/vehicle/Speedometer.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/InMapSpeedometers.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Speedometer::Reflect(TypeBuilder<Speedometer>& t) {
  t.Field("main", &Speedometer::main)
      .Field("maxSpeed", &Speedometer::maxSpeed)
      .Field("minSpeedArrowAngle", &Speedometer::minSpeedArrowAngle)
      .Field("maxSpeedArrowAngle", &Speedometer::maxSpeedArrowAngle)
      .Field("speedLabel", &Speedometer::speedLabel)
      .Field("arrow", &Speedometer::arrow)
      .Field("speed", &Speedometer::speed)
      .Field("speedometers", &Speedometer::speedometers)
      .Field("newSpeed", &Speedometer::newSpeed);
}

void Speedometer::Init(Tram* tram) { main = tram; }

void Speedometer::LateUpdate() {}

}  // namespace zelv
