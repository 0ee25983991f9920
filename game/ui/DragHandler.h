#pragma once
// The scene's shared "a finger is dragging an on-screen control" flag. The driving
// handle, the steering wheel and draggable windows set it while they are held, so that
// the touch camera does not orbit under the same finger.
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class DragHandler final : public Component {
 public:
  ZELV_COMPONENT(DragHandler)
  static void Reflect(TypeBuilder<DragHandler>& t);
  bool isDragging = false;
};

}  // namespace zelv
