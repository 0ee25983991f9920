#include "game/camera/NoCamFixer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"

namespace zelv {


void NoCamFixer::Reflect(TypeBuilder<NoCamFixer>& t) {
  t.Field("switcher", &NoCamFixer::switcher)
      .Field("freeCam", &NoCamFixer::freeCam)
      .Field("cams", &NoCamFixer::cams)
      .Method("Init", &NoCamFixer::Init);
}

void NoCamFixer::Start() {
  switcher = FindObjectOfType<Switcher>();
  Init();
}

void NoCamFixer::Init() {
  // Called in the frame a fleet is loaded or spawned: from the world's list of cameras,
  // not a walk over every object of the map and of a hundred cars.
  cams.clear();
  for (Camera* c : World::Get().ComponentsOfFinalType<Camera>()) {
    if (c->gameObject()->CompareTag("MainCamera")) cams.emplace_back(c);
  }
  if (!cams.empty() && AllCamerasOff()) Repair();
}

bool NoCamFixer::AllCamerasOff() const {
  return std::none_of(cams.begin(), cams.end(), [](const Ref<Camera>& c) { return c && c->enabled(); });
}

void NoCamFixer::FixedUpdate() {
  const FreeCam* fc = freeCam.get();
  if (cams.empty() || (fc && fc->use) || !AllCamerasOff()) return;
  Repair();
}

void NoCamFixer::Repair() {
  Switcher* s = switcher.get();
  Tram* car = s ? s->current() : nullptr;
  if (!car) return;
  // A car without cameras (or whose first one is gone) has nothing to switch on.
  if (car->cameras.empty() || !car->cameras[0]) return;
  Debug::Log("Все камеры отключены");
  Camera* first = car->cameras[0].get();
  first->gameObject()->SetActive(true);
  first->SetEnabled(true);
}

}  // namespace zelv
