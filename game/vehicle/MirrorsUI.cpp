#include "game/vehicle/MirrorsUI.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/camera/FreeCam.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/TramMirror.h"

namespace zelv {


void MirrorsUI::Reflect(TypeBuilder<MirrorsUI>& t) {
  t.Field("switcher", &MirrorsUI::switcher).Field("mirrors", &MirrorsUI::mirrors);
}

void MirrorsUI::Awake() { switcher = FindObjectOfType<Switcher>(); }

void MirrorsUI::Start() { freeCam_ = FindObjectOfType<FreeCam>(true); }

bool MirrorsUI::OverlayWanted() const {
  if (!TramMirror::MirrorsOn()) return false;
  if (const FreeCam* fc = freeCam_.get(); fc && fc->use) return false;
  const Switcher* s = switcher.get();
  const Tram* car = s ? s->current() : nullptr;
  if (!car || car->cameras.size() < 2) return false;
  const Camera* cab = car->cameras[1].get();
  return cab && cab->enabled();
}

void MirrorsUI::Apply() {
  GameObject* m = mirrors.get();
  if (!m) return;
  const bool want = OverlayWanted();
  if (m->activeSelf() != want) m->SetActive(want);
}

void MirrorsUI::FixedUpdate() { Apply(); }

// Also after every frame step: a camera switch or the free camera taking over shows
// in the same frame, and the overlay keeps up while the game is paused.
void MirrorsUI::LateUpdate() { Apply(); }

}  // namespace zelv
