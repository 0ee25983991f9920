/*
 * Registers the winter flag as a named field of the component.
 */
#include "game/menu/MapProperties.h"

#include "engine/core/Reflection.h"

namespace zelv {

void MapProperties::Reflect(TypeBuilder<MapProperties>& t) { t.Field("isWinterMap", &MapProperties::isWinterMap); }

}  // namespace zelv
