/*
 * Sets a bot car's blinkers as it enters the trigger, by the route it runs. The lights offer
 * toggles, not on and off calls, so each one is guarded by the current state; otherwise a second
 * trigger on the way would undo the first.
 */
#include "game/track/BlinkerActivator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void BlinkerActivator::Reflect(TypeBuilder<BlinkerActivator>& t) {
  t.Field("routesToLeft", &BlinkerActivator::routesToLeft)
      .Field("routesToRight", &BlinkerActivator::routesToRight)
      .Field("toDisable", &BlinkerActivator::toDisable)
      .Field("_color", &BlinkerActivator::_color);
}

void BlinkerActivator::Start() { _collider = GetComponent<BoxCollider>(); }

void BlinkerActivator::OnTriggerEnter(Collider& other) {
  Tram* car = other.gameObject()->GetComponent<Tram>();
  // The leading car of a bot-driven vehicle; the whole consist follows its toggles.
  if (!car || car->slave || !car->AI) return;
  Lights& lights = car->lights;
  // While avariyka is set the blinkers stay as they are, even where toDisable is on.
  if (lights.avariyka) return;
  auto listed = [&car](const std::vector<std::string>& routes) {
    // A car without a route matches neither list, even if a list holds an empty entry.
    return !car->route.empty() && std::find(routes.begin(), routes.end(), car->route) != routes.end();
  };
  if (toDisable) {
    if (lights.LeftBlinkerOn) lights.LeftBlinkersOnOff();
    // Below, a route on both lists signals left, since that list is tried first.
    if (lights.RightBlinkerOn) lights.RightBlinkersOnOff();
  } else if (listed(routesToLeft)) {
    if (!lights.LeftBlinkerOn) lights.LeftBlinkersOnOff();
  } else if (listed(routesToRight)) {
    if (!lights.RightBlinkerOn) lights.RightBlinkersOnOff();
  }
}

}  // namespace zelv
