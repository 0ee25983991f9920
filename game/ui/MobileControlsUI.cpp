/*
 * Polls two conditions each fixed step and writes to the scene only where it differs. The bot
 * state is read from the DebugInfo component, not from the car itself.
 */
#include "game/ui/MobileControlsUI.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/fleet/Switcher.h"

namespace zelv {

void MobileControlsUI::Reflect(TypeBuilder<MobileControlsUI>& t) {
  t.Field("debug", &MobileControlsUI::debug)
      .Field("elements", &MobileControlsUI::elements)
      .Field("switcher", &MobileControlsUI::switcher)
      .Field("switchButton", &MobileControlsUI::switchButton)
      .Field("switchBackButton", &MobileControlsUI::switchBackButton);
}

void MobileControlsUI::Awake() {
  if (!debug) debug = FindObjectOfType<DebugInfo>();
  if (!switcher) switcher = FindObjectOfType<Switcher>();
}

void MobileControlsUI::FixedUpdate() {
  const bool bot = debug && debug->AI;
  for (const Ref<GameObject>& e : elements) {
    // Active and bot being equal is the wrong state, either shown under the bot or hidden without
    // it.
    if (e && e->activeSelf() == bot) e->SetActive(!bot);
  }
  // A missing switcher counts as having no cars.
  const bool cars = switcher && !switcher->trams.empty();
  for (Button* b : {switchButton.get(), switchBackButton.get()}) {
    if (b && b->interactable() != cars) b->SetInteractable(cars);
  }
}

}  // namespace zelv
