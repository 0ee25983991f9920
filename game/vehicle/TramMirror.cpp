#include "game/vehicle/TramMirror.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void TramMirror::Reflect(TypeBuilder<TramMirror>& t) {
  t.Field("main", &TramMirror::main)
      .Field("renderTexture", &TramMirror::renderTexture)
      .Field("mirror", &TramMirror::mirror);
}

void TramMirror::Init(Tram* tram) { main = tram; }

void TramMirror::UpdateMirrors() {}

}  // namespace zelv
