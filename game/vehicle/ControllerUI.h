#pragma once
// Where the cars of a scene find the on-screen controller handle and the reversor.
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "game/vehicle/Controller.h"

namespace zelv {

class ControllerUI : public Component {
 public:
  ZELV_COMPONENT(ControllerUI)
  Ref<Controller> controller;
  Ref<Slider> reversor;
};

}  // namespace zelv
