// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/fleet/RoutesMenu.h"
#include "game/fleet/SaveLoadManager.h"
#include "game/fleet/SpawnerItem.h"
#include "game/fleet/SpawnerRemover.h"
#include "game/fleet/SpawnerUI.h"
#include "game/fleet/Switcher.h"

namespace zelv {

void RegisterFleetTypes() {
  ComponentRegistry::Register<Switcher>();
  ComponentRegistry::Register<SpawnerItem>();
  ComponentRegistry::Register<SpawnerRemover>();
  ComponentRegistry::Register<SpawnerUI>();
  ComponentRegistry::Register<RoutesMenu>();
  ComponentRegistry::Register<SaveLoadManager>();
}

}  // namespace zelv
