// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/track/BlinkerActivator.h"
#include "game/track/Markers.h"
#include "game/track/NavigationLines.h"
#include "game/track/RouteLine.h"
#include "game/track/Strelka.h"
#include "game/track/TrackRails.h"

namespace zelv {

void RegisterTrackTypes() {
  ComponentRegistry::Register<BlinkerActivator>();
  ComponentRegistry::Register<Markers>();
  ComponentRegistry::Register<NavigationLines>();
  ComponentRegistry::Register<RouteLine>();
  ComponentRegistry::Register<Strelka>();
  ComponentRegistry::Register<TrackRails>();
}

}  // namespace zelv
