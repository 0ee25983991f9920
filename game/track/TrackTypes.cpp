// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/track/Strelka.h"
#include "game/track/TrackRails.h"

namespace zelv {

void RegisterTrackTypes() {
  ComponentRegistry::Register<Strelka>();
  ComponentRegistry::Register<TrackRails>();
}

}  // namespace zelv
