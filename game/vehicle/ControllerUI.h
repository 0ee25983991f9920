#pragma once
// Where the cars of a scene find the on-screen controller handle and the reversor.
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "game/vehicle/Controller.h"

namespace zelv {

template <class T>
class TypeBuilder;

class ControllerUI final : public Component {
 public:
  ZELV_COMPONENT(ControllerUI)
  static void Reflect(TypeBuilder<ControllerUI>& t);
  Ref<Controller> controller;
  Ref<Slider> reversor;
};

}  // namespace zelv
