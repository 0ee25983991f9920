/*
 * Runs the click listeners for a left click or a submit event, both through Press, which ignores
 * them while inactive or not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflection.h"

namespace zelv {

void Button::Reflect(TypeBuilder<Button>& t) { t.Base<Selectable>().Field("onClick", &Button::onClick); }

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace zelv
