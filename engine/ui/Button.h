#pragma once
// A control that calls its listeners when clicked (released over itself after a
// press on itself, without a drag in between) while interactable.
#include "engine/ui/Selectable.h"
#include "engine/core/Event.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ZELV_COMPONENT(Button)
  static void Reflect(TypeBuilder<Button>& t);
  Event<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  void Press();
};

}  // namespace zelv
