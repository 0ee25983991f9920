/*
 * Marks the scene's DragHandler as dragging from press to release of this control; a handler
 * assigned beforehand is kept, and without one both events do nothing.
 */
#include "game/vehicle/SteeringDrag.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace zelv {

void SteeringDrag::Reflect(TypeBuilder<SteeringDrag>& t) { t.Field("dragHandler", &SteeringDrag::dragHandler); }

void SteeringDrag::OnEnable() {
  if (!dragHandler) dragHandler = FindObjectOfType<DragHandler>();
}

void SteeringDrag::OnPointerDown(PointerEventData& e) {
  if (dragHandler) dragHandler->isDragging = true;
}

void SteeringDrag::OnPointerUp(PointerEventData& e) {
  if (dragHandler) dragHandler->isDragging = false;
}

}  // namespace zelv
