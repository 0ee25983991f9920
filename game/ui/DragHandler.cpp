/*
 * Registers the drag flag with reflection under the name "isDragging".
 */
#include "game/ui/DragHandler.h"

#include "engine/core/Reflection.h"

namespace zelv {

void DragHandler::Reflect(TypeBuilder<DragHandler>& t) {
  t.Field("isDragging", &DragHandler::isDragging);
}

}  // namespace zelv
