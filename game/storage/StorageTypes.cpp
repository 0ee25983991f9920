// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/storage/Logging.h"
#include "game/storage/SendLog.h"

namespace zelv {

void RegisterStorageTypes() {
  ComponentRegistry::Register<Logging>();
  ComponentRegistry::Register<SendLog>();
}

}  // namespace zelv
