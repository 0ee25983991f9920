/*
 * Plays one of two clips through the object's own audio source, and does nothing if the source or
 * clip is missing. Both methods are registered by name beside the fields.
 */
#include "game/ui/UI_Sounds.h"

#include "engine/core/Reflection.h"

namespace zelv {

void UI_Sounds::Reflect(TypeBuilder<UI_Sounds>& t) {
  t.Field("audioSource", &UI_Sounds::audioSource)
      .Field("pointerEnter", &UI_Sounds::pointerEnter)
      .Field("pointerClick", &UI_Sounds::pointerClick)
      .Method("PointerEnter", &UI_Sounds::PointerEnter)
      .Method("PointerClick", &UI_Sounds::PointerClick);
}

// Replaces any source set through reflection.
void UI_Sounds::Start() { audioSource = GetComponent<AudioSource>(); }

void UI_Sounds::PointerEnter() {
  if (audioSource && pointerEnter) audioSource->PlayOneShot(pointerEnter);
}

void UI_Sounds::PointerClick() {
  if (audioSource && pointerClick) audioSource->PlayOneShot(pointerClick);
}

}  // namespace zelv
