/*
 * Finds the Switcher once in Start, then each fixed step compares every line object's name with
 * `currentRoute` and toggles those in the wrong state.
 */
#include "game/track/NavigationLines.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void NavigationLines::Reflect(TypeBuilder<NavigationLines>& t) {
  t.Field("switcher", &NavigationLines::switcher)
      .Field("line", &NavigationLines::line)
      .Field("currentRoute", &NavigationLines::currentRoute)
      .Field("followPlayer", &NavigationLines::followPlayer);
}

void NavigationLines::Start() { switcher = FindObjectOfType<Switcher>(); }

void NavigationLines::FixedUpdate() {
  if (followPlayer) {
    if (const Switcher* s = switcher.get()) {
      // With no current car the last route is kept, so its line stays visible.
      if (const Tram* player = s->current()) currentRoute = player->route;
    }
  }
  for (const Ref<RouteLine>& l : line) {
    if (RouteLine* r = l.get()) {
      GameObject* g = r->gameObject();
      // The match is exact and by object name, so lines sharing a name show together.
      const bool shown = g->name == currentRoute;
      if (g->activeSelf() != shown) g->SetActive(shown);
    }
  }
}

}  // namespace zelv
