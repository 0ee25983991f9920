#pragma once
// One track point: the world position of its object.
#include "engine/core/Component.h"

namespace zelv {

class Waypoint : public Component {
 public:
  ZELV_COMPONENT(Waypoint)
};

}  // namespace zelv
