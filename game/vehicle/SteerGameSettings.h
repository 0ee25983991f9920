#pragma once
// Chooses which on-screen driving controls are shown, by the setting "SteerType":
// 0 the steering arrows, 1 the steering wheel, 2 neither (with the second brake
// control); and applies the wheel's turning angle and return speed from the settings.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/SteeringWheel.h"

namespace zelv {

template <class T>
class TypeBuilder;

class SteerGameSettings : public Component {
 public:
  ZELV_COMPONENT(SteerGameSettings)
  static void Reflect(TypeBuilder<SteerGameSettings>& t);
  Ref<SteeringWheel> steeringWheel;
  Ref<GameObject> steeringArrows;
  Ref<GameObject> brake1;
  Ref<GameObject> brake2;

  void Start() override;
  void FixedUpdate() override;

 private:
  void ShowControls();
};

}  // namespace zelv
