#include "game/vehicle/TramMirror.h"

#include "game/vehicle/Tram.h"

namespace zelv {

void TramMirror::Init(Tram* tram) { main = tram; }

void TramMirror::UpdateMirrors() {}

}  // namespace zelv
