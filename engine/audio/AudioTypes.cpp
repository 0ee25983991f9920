// The component types of this folder that scene and template files name,
// and the asset kinds they read.
// A new component type of the folder is added to this list.
#include "engine/EngineTypes.h"

#include "engine/core/Reflection.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace zelv {

void RegisterAudioTypes() {
  ComponentRegistry::Register<AudioListener>();
  ComponentRegistry::Register<AudioSource>();
  AudioClip::RegisterLoader();
}

}  // namespace zelv
