#include "game/vehicle/PlayerControl.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/ui/Slider.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void PlayerControl::Reflect(TypeBuilder<PlayerControl>& t) {
  t.Field("main", &PlayerControl::main)
      .Field("controller", &PlayerControl::controller)
      .Field("reversor", &PlayerControl::reversor)
      .Field("speed", &PlayerControl::speed)
      .Field("maxSpeed", &PlayerControl::maxSpeed)
      .Field("targetSpeed", &PlayerControl::targetSpeed)
      .Field("prevReversor", &PlayerControl::prevReversor);
}

void PlayerControl::Init(Tram* tram) { main = tram; }

void PlayerControl::Update() {
  Tram* tram = main.get();
  // A car the player is not in keeps its speed; a trailing car follows its head car.
  if (!tram || !tram->playerHere || tram->slave) return;

  if (!tram->isOn) {
    if (tram->speed > 0) tram->speed = std::max(0.0f, tram->speed - kNoPowerLoss);
    return;
  }

  speed = tram->speed;
  // Without a handle the car coasts; without a reversor it can only brake.
  const float handle = controller ? controller->value : 0.0f;
  const bool reversorOn = reversor && reversor->value() != 0;
  if ((handle >= kDeadZone && reversorOn) || handle <= -kDeadZone) {
    speed += handle / kPowerDivisor;
  } else {
    speed -= kCoastLoss;
  }
  if (speed <= 0) speed = 0;
  if (speed >= maxSpeed) speed = maxSpeed;
  tram->speed = speed;
}

}  // namespace zelv
