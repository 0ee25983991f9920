#pragma once
// Shows, out of a set of route lines, only the one whose object is named after the
// route in `currentRoute`; with `followPlayer` that is the route of the car the player
// occupies, so the player sees where their route goes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/track/RouteLine.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;

class NavigationLines : public Component {
 public:
  ZELV_COMPONENT(NavigationLines)
  static void Reflect(TypeBuilder<NavigationLines>& t);
  Ref<Switcher> switcher;
  std::vector<Ref<RouteLine>> line;
  std::string currentRoute;
  // Take `currentRoute` from the player's car each step (otherwise it keeps its value).
  bool followPlayer = true;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace zelv
