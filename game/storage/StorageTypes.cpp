// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/storage/GameTimeStat.h"
#include "game/storage/Logging.h"
#include "game/storage/SendLog.h"
#include "game/storage/Stats.h"

namespace zelv {

void RegisterStorageTypes() {
  ComponentRegistry::Register<GameTimeStat>();
  ComponentRegistry::Register<Logging>();
  ComponentRegistry::Register<SendLog>();
  ComponentRegistry::Register<Stats>();
}

}  // namespace zelv
