// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/startup/AndroidPermissions.h"
#include "game/startup/FirstStart.h"
#include "game/startup/StartupManager.h"

namespace zelv {

void RegisterStartupTypes() {
  ComponentRegistry::Register<AndroidPermissions>();
  ComponentRegistry::Register<FirstStart>();
  ComponentRegistry::Register<StartupManager>();
}

}  // namespace zelv
