#include "game/vehicle/InMapSpeedometers.h"

#include "engine/core/Reflection.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(InMapSpeedometers)

void SpeedometerProperties::Reflect(TypeBuilder<SpeedometerProperties>& t) {
  t.Field("tramName", &SpeedometerProperties::tramName)
      .Field("speedometer", &SpeedometerProperties::speedometer)
      .Field("arrow", &SpeedometerProperties::arrow)
      .Field("label", &SpeedometerProperties::label);
}

void InMapSpeedometers::Reflect(TypeBuilder<InMapSpeedometers>& t) {
  t.Field("properties", &InMapSpeedometers::properties)
      .Field("switcher", &InMapSpeedometers::switcher)
      .Field("currentTram", &InMapSpeedometers::currentTram)
      .Field("prevTram", &InMapSpeedometers::prevTram);
}

}  // namespace zelv
