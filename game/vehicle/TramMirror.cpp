#include "game/vehicle/TramMirror.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void TramMirror::Reflect(TypeBuilder<TramMirror>& t) {
  t.Field("main", &TramMirror::main)
      .Field("renderTexture", &TramMirror::renderTexture)
      .Field("mirror", &TramMirror::mirror);
}

bool TramMirror::MirrorsOn() { return FilePrefs::GetInt("Mirrors", 0) != 0; }

void TramMirror::Init(Tram* tram) { main = tram; }

void TramMirror::UpdateMirrors() {
  Camera* cam = mirror.get();
  if (!cam) return;
  const Tram* car = main.get();
  const bool live = MirrorsOn() && car && car->playerHere;
  // The texture goes on before the camera and off after it, so a mirror camera never
  // draws onto the screen.
  if (live) {
    if (cam->targetTexture != renderTexture) cam->targetTexture = renderTexture;
    if (!cam->enabled()) cam->SetEnabled(true);
  } else {
    if (cam->enabled()) cam->SetEnabled(false);
    if (cam->targetTexture) cam->targetTexture = nullptr;
  }
}

}  // namespace zelv
