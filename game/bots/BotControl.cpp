#include "game/bots/BotControl.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void BotControl::Reflect(TypeBuilder<BotControl>& t) {
  t.Field("main", &BotControl::main)
      .Field("lookPos", &BotControl::lookPos)
      .Field("sensorSideOffset", &BotControl::sensorSideOffset)
      .Field("sensorEndShift", &BotControl::sensorEndShift)
      .Field("sensorLength", &BotControl::sensorLength)
      .Field("useBrake", &BotControl::useBrake)
      .Field("isStopped", &BotControl::isStopped)
      .Field("isDriving", &BotControl::isDriving)
      .Field("onStop", &BotControl::onStop)
      .Field("checkInterval", &BotControl::checkInterval)
      .Field("brakeTime", &BotControl::brakeTime)
      .Field("razgonTime", &BotControl::razgonTime)
      .Field("maxSpeed", &BotControl::maxSpeed)
      .Field("whoISee", &BotControl::whoISee);
}

void BotControl::Init(Tram* tram) { main = tram; }

void BotControl::UpdateBotAI() {}

}  // namespace zelv
