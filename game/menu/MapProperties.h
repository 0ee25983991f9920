#pragma once
// What a map scene says about itself, one per map: whether it is a winter map (snow
// falls, the trees wear their winter textures).
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class MapProperties final : public Component {
 public:
  ZELV_COMPONENT(MapProperties)
  static void Reflect(TypeBuilder<MapProperties>& t);
  bool isWinterMap = false;
};

}  // namespace zelv
