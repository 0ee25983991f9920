/*
 * Works out one on/off state per frame and applies it to the display object and both cameras, so
 * they switch together. Awake finds the car once; the setting and the player's presence are read
 * again every frame, so a change of either needs no notification.
 */
#include "game/vehicle/MirrorsTroll.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/TramMirror.h"

namespace zelv {


void MirrorsTroll::Reflect(TypeBuilder<MirrorsTroll>& t) {
  t.Field("mirrorLeft", &MirrorsTroll::mirrorLeft)
      .Field("mirrorRight", &MirrorsTroll::mirrorRight)
      .Field("left", &MirrorsTroll::left)
      .Field("right", &MirrorsTroll::right)
      .Field("mirrors", &MirrorsTroll::mirrors);
}

void MirrorsTroll::Awake() { car_ = GetComponentInParent<Tram>(true); }

void MirrorsTroll::Drive(Camera* cam, const std::shared_ptr<RenderTexture>& texture, bool live) {
  if (!cam) return;
  // Texture first when switching on, last when switching off: never onto the screen.
  if (live) {
    if (cam->targetTexture != texture) cam->targetTexture = texture;
    // Without a texture the camera stays off, because an enabled camera with no target would draw
    // to the screen.
    if (!cam->enabled()) cam->SetEnabled(texture != nullptr);
  } else {
    if (cam->enabled()) cam->SetEnabled(false);
    if (cam->targetTexture) cam->targetTexture = nullptr;
  }
}

void MirrorsTroll::Update() {
  const Tram* car = car_.get();
  // Mirrors placed outside any car follow the setting alone.
  const bool live = TramMirror::MirrorsOn() && (!car || car->playerHere);
  // Activates or deactivates only on a change, not every frame.
  if (GameObject* m = mirrors.get(); m && m->activeSelf() != live) m->SetActive(live);
  Drive(left.get(), mirrorLeft, live);
  Drive(right.get(), mirrorRight, live);
}

}  // namespace zelv
