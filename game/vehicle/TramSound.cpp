#include "game/vehicle/TramSound.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void TramSound::Reflect(TypeBuilder<TramSound>& t) {
  t.Field("main", &TramSound::main)
      .Field("tramSound", &TramSound::tramSound)
      .Field("bell", &TramSound::bell)
      .Field("minPich", &TramSound::minPich)
      .Field("maxPich", &TramSound::maxPich)
      .Field("globalVolume", &TramSound::globalVolume)
      .Field("pitch", &TramSound::pitch)
      .Field("volume", &TramSound::volume);
}

void TramSound::Init(Tram* tram) { main = tram; }

void TramSound::UpdateSounds() {}

}  // namespace zelv
