#include "game/vehicle/MobileUISwitcher.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace zelv {

void MobileUISwitcher::Reflect(TypeBuilder<MobileUISwitcher>& t) {
  t.Field("mobileUI", &MobileUISwitcher::mobileUI)
      .Field("canSwitch", &MobileUISwitcher::canSwitch);
}

void MobileUISwitcher::Awake() {
  // The controls may start hidden in the scene, so inactive objects are searched too;
  // otherwise there would be nothing for `canSwitch` to show or for key O to flip.
  GameObject* found = nullptr;
  World::Get().VisitObjects(true, [&](GameObject* g) {
    if (g->CompareTag("MobileControls")) found = g;
    return found == nullptr;
  });
  if (found) mobileUI = found;
  if (canSwitch && mobileUI) mobileUI->SetActive(true);
}

void MobileUISwitcher::Update() {
  if ((Input::GetKeyDown(KeyCode::O) || VirtualInput::GetButtonDown("MobileControls")) && mobileUI) mobileUI->SetActive(!mobileUI->activeSelf());
}

}  // namespace zelv
