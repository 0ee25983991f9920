// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/signals/SignalSystem.h"
#include "game/signals/TrafficLight.h"

namespace zelv {

void RegisterSignalsTypes() {
  ComponentRegistry::Register<SignalSystem>();
  ComponentRegistry::Register<TrafficLight>();
}

}  // namespace zelv
