#pragma once
// Gives a control the interface's hover and click sounds: adds a pointer-enter and a
// pointer-click entry to the control's event dispatcher (made if it has none), both
// playing through the scene's one UI_Sounds. Entries already there stay.
#include "engine/core/Component.h"
#include "engine/ui/EventTrigger.h"
#include "game/ui/UI_Sounds.h"

namespace zelv {

template <class T>
class TypeBuilder;

class WindowButtonsSound : public Component {
 public:
  ZELV_COMPONENT(WindowButtonsSound)
  static void Reflect(TypeBuilder<WindowButtonsSound>& t);
  Ref<EventTrigger> trigger;
  Ref<UI_Sounds> sound;

  void Start() override;
};

}  // namespace zelv
