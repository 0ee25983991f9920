/*
 * Exposes the panel's two slider references to reflection by name.
 */
#include "game/camera/FreeCamUI.h"

#include "engine/core/Reflection.h"

namespace zelv {


void FreeCamUI::Reflect(TypeBuilder<FreeCamUI>& t) {
  t.Field("rotation", &FreeCamUI::rotation).Field("FOV", &FreeCamUI::FOV);
}

}  // namespace zelv
