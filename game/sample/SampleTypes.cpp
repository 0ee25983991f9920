// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/sample/SampleMover.h"
#include "game/sample/SampleSpinner.h"
#include "game/sample/SampleZoneCounter.h"

namespace zelv {

void RegisterSampleTypes() {
  ComponentRegistry::Register<SampleMover>();
  ComponentRegistry::Register<SampleSpinner>();
  ComponentRegistry::Register<SampleZoneCounter>();
}

}  // namespace zelv
