// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/bots/Passenger.h"
#include "game/bots/Stop.h"
#include "game/bots/StopHint.h"

namespace zelv {

void RegisterBotsTypes() {
  ComponentRegistry::Register<Passenger>();
  ComponentRegistry::Register<Stop>();
  ComponentRegistry::Register<StopHint>();
}

}  // namespace zelv
