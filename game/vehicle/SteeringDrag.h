#pragma once
// Keeps the camera still while a finger holds the on-screen steering control: sets the
// scene's drag flag on press and clears it on release.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "game/ui/DragHandler.h"

namespace zelv {

template <class T>
class TypeBuilder;

class SteeringDrag : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  ZELV_COMPONENT(SteeringDrag)
  static void Reflect(TypeBuilder<SteeringDrag>& t);
  Ref<DragHandler> dragHandler;

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
};

}  // namespace zelv
