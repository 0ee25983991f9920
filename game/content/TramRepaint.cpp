#include "game/content/TramRepaint.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void TramRepaint::Reflect(TypeBuilder<TramRepaint>& t) {
  t.Field("main", &TramRepaint::main)
      .Field("applyRandomRepaint", &TramRepaint::applyRandomRepaint)
      .Field("folderName", &TramRepaint::folderName)
      .Field("filesPath", &TramRepaint::filesPath)
      .Field("repaintableMeshes", &TramRepaint::repaintableMeshes);
}

void TramRepaint::Init(Tram* tram) { main = tram; }

}  // namespace zelv
