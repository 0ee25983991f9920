#pragma once
// Sample scene: a trigger zone that counts what passes through it and says so in the log.
#include "engine/Engine.h"

namespace zelv {

class SampleZoneCounter : public Component {
 public:
  ZELV_COMPONENT(SampleZoneCounter)
  int enters = 0;
  int exits = 0;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace zelv
