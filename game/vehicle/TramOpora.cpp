#include "game/vehicle/TramOpora.h"

#include "engine/core/Reflection.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(TramOpora)

void TramOpora::Reflect(TypeBuilder<TramOpora>& t) { t.Field("points", &TramOpora::points); }

}  // namespace zelv
