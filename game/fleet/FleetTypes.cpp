// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/fleet/Switcher.h"

namespace zelv {

void RegisterFleetTypes() {
  ComponentRegistry::Register<Switcher>();
}

}  // namespace zelv
