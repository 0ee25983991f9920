#pragma once
// The overview map of the pause menu: while it is shown, one marker per vehicle at the
// vehicle's horizontal position (world x, z onto the panel's x, y; the panel's own
// scale sets the map's scale), green for the car the player drives, drawn on top,
// and red for the others.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

class Switcher;
class Tram;

class PauseMap : public Component {
 public:
  ZELV_COMPONENT(PauseMap)
  static void Reflect(TypeBuilder<PauseMap>& t);
  Ref<Switcher> switcher;
  TemplateRef tramBlipPrefab;
  std::vector<Ref<GameObject>> blips;

  void OnEnable() override;
  void OnDisable() override;

  // The order the markers are drawn in: every car the player is not driving, in list
  // order, then the one the player drives (the last of them, if several say so).
  static std::vector<Tram*> DrawingOrder(const Switcher& switcher);
};

}  // namespace zelv
