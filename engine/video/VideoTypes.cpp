// The component types of this folder that scene and template files name,
// and the asset kinds they read.
// A new component type of the folder is added to this list.
#include "engine/EngineTypes.h"

#include "engine/core/Reflection.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace zelv {

void RegisterVideoTypes() {
  ComponentRegistry::Register<VideoPlayer>();
  VideoClip::RegisterLoader();
}

}  // namespace zelv
