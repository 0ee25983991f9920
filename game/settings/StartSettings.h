#pragma once
// A component of the first scene: gives the camera settings their defaults
// ("RenderDistance" 500 m, "FOV" 60 degrees, "Sensitivity" 10) if they are absent, so
// the cameras have them before the camera screen was ever opened.
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class StartSettings : public Component {
 public:
  ZELV_COMPONENT(StartSettings)
  static void Reflect(TypeBuilder<StartSettings>& t);

  static constexpr int kRenderDistance = 500;
  static constexpr int kFov = 60;
  static constexpr int kSensitivity = 10;

  void Awake() override;
};

}  // namespace zelv
