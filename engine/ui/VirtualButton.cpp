/*
 * Passes presses and releases to the virtual input layer in pairs: held_ is set only for an
 * accepted press, and a button-up is sent only while it is set, either on release or when the
 * control is disabled.
 */
#include "engine/ui/VirtualButton.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"

namespace zelv {

void VirtualButton::Reflect(TypeBuilder<VirtualButton>& t) {
  t.Base<Selectable>().Field("buttonName", &VirtualButton::buttonName);
}

void VirtualButton::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable() || buttonName.empty()) return;
  held_ = true;
  VirtualInput::SetButtonDown(buttonName);
}

void VirtualButton::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  if (!held_) return;
  held_ = false;
  VirtualInput::SetButtonUp(buttonName);
}

void VirtualButton::OnDisable() {
  // A control hidden while pressed must not leave its button held.
  if (held_) {
    held_ = false;
    VirtualInput::SetButtonUp(buttonName);
  }
  Selectable::OnDisable();
}

}  // namespace zelv
