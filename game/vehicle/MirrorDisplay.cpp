/*
 * Matches the glass renderer to the state of its mirror camera late in each frame, after cameras
 * may have been switched in Update.
 */
#include "game/vehicle/MirrorDisplay.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Tram.h"

namespace zelv {


void MirrorDisplay::Reflect(TypeBuilder<MirrorDisplay>& t) { t.Field("mirror", &MirrorDisplay::mirror); }

void MirrorDisplay::Start() {
  renderer_ = GetComponent<Renderer>();
  if (!mirror) {
    if (Tram* car = GetComponentInParent<Tram>(true)) mirror = car->tramMirror.mirror;
  }
  // Sets the renderer at once, without waiting for the first regular LateUpdate.
  LateUpdate();
}

void MirrorDisplay::LateUpdate() {
  Renderer* r = renderer_.get();
  if (!r) return;
  const Camera* cam = mirror.get();
  const bool live = cam && cam->enabled() && cam->targetTexture;
  if (r->enabled() != live) r->SetEnabled(live);
}

}  // namespace zelv
