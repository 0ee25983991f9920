#include "game/vehicle/TramSound.h"

#include "game/vehicle/Tram.h"

namespace zelv {

void TramSound::Init(Tram* tram) { main = tram; }

void TramSound::UpdateSounds() {}

}  // namespace zelv
