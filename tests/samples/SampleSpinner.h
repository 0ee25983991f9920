#pragma once
// Sample scene: turns its object about an axis every frame.
#include "engine/Engine.h"

namespace zelv {

class SampleSpinner : public Component {
 public:
  ZELV_COMPONENT(SampleSpinner)
  Vector3 axis{0, 1, 0};
  float degreesPerSecond = 45;
  void Update() override;
  static void Reflect(TypeBuilder<SampleSpinner>& t);
};

}  // namespace zelv
