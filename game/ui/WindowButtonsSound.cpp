/*
 * Wires the control's pointer events to the shared sounds once, at Start. The UI_Sounds object is
 * looked up only then, so one added to the scene later is not picked up.
 */
#include "game/ui/WindowButtonsSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace zelv {

void WindowButtonsSound::Reflect(TypeBuilder<WindowButtonsSound>& t) {
  t.Field("trigger", &WindowButtonsSound::trigger).Field("sound", &WindowButtonsSound::sound);
}

void WindowButtonsSound::Start() {
  trigger = GetComponent<EventTrigger>();
  if (!trigger) trigger = gameObject()->AddComponent<EventTrigger>();
  sound = FindObjectOfType<UI_Sounds>();
  // A scene without interface sounds stays silent.
  trigger->AddEntry(EventTriggerType::PointerEnter, [this](BaseEventData&) {
    if (UI_Sounds* s = sound.get()) s->PointerEnter();
  });
  // Both entries capture this component, so it must outlive them.
  trigger->AddEntry(EventTriggerType::PointerClick, [this](BaseEventData&) {
    if (UI_Sounds* s = sound.get()) s->PointerClick();
  });
}

}  // namespace zelv
