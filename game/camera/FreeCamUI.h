#pragma once
// The free camera's panel: a slider for the roll angle and one for the field of view,
// both in degrees. The free camera shows the panel while it flies.
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

namespace zelv {

template <class T>
class TypeBuilder;

class FreeCamUI final : public Component {
 public:
  ZELV_COMPONENT(FreeCamUI)
  static void Reflect(TypeBuilder<FreeCamUI>& t);
  Ref<Slider> rotation;
  Ref<Slider> FOV;
};

}  // namespace zelv
