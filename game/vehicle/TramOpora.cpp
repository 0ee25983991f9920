/*
 * Makes a pole's wire points available to reflection as "points".
 */
#include "game/vehicle/TramOpora.h"

#include "engine/core/Reflection.h"

namespace zelv {


void TramOpora::Reflect(TypeBuilder<TramOpora>& t) { t.Field("points", &TramOpora::points); }

}  // namespace zelv
