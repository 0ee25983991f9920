/*
 * Registers the references to the handle and the reversor under their field names.
 */
#include "game/vehicle/ControllerUI.h"

#include "engine/core/Reflection.h"

namespace zelv {

void ControllerUI::Reflect(TypeBuilder<ControllerUI>& t) {
  t.Field("controller", &ControllerUI::controller)
      .Field("reversor", &ControllerUI::reversor);
}

}  // namespace zelv
