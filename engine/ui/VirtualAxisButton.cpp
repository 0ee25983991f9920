/*
 * Turns a press into an axis value and a release into 0. held_ records that a press was accepted,
 * so the release of an ignored press leaves the axis alone.
 */
#include "engine/ui/VirtualAxisButton.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"

namespace zelv {

void VirtualAxisButton::Reflect(TypeBuilder<VirtualAxisButton>& t) {
  t.Base<Selectable>().Field("axisName", &VirtualAxisButton::axisName).Field("value", &VirtualAxisButton::value);
}

void VirtualAxisButton::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable() || axisName.empty()) return;
  held_ = true;
  VirtualInput::SetAxis(axisName, value);
}

void VirtualAxisButton::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  // Interactability is not asked again here, so a control disabled for input during a press still
  // lets its axis go.
  if (!held_) return;
  held_ = false;
  VirtualInput::SetAxis(axisName, 0);
}

void VirtualAxisButton::OnDisable() {
  // Hidden while pressed (the bot took over): the axis must not stay pushed.
  if (held_) {
    held_ = false;
    VirtualInput::SetAxis(axisName, 0);
  }
  Selectable::OnDisable();
}

}  // namespace zelv
