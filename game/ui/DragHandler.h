#pragma once
// The scene's shared "a finger is dragging an on-screen control" flag. The driving
// handle, the steering wheel and draggable windows set it while they are held, so that
// the touch camera does not orbit under the same finger.
#include "engine/core/Component.h"

namespace zelv {

class DragHandler : public Component {
 public:
  ZELV_COMPONENT(DragHandler)
  bool isDragging = false;
};

}  // namespace zelv
