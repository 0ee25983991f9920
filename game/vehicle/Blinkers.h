#pragma once
// A blinker lamp: while its object is active its lamp surfaces flash, half a second on
// and half a second off, starting lit; deactivated, it is dark.
#include <vector>

#include "engine/Engine.h"

namespace zelv {

class MeshRenderer;

class Blinkers : public Component {
 public:
  ZELV_COMPONENT(Blinkers)
  std::vector<Ref<MeshRenderer>> obj;
  TaskHandle coroutine;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Task BlinkersOnOff();
};

}  // namespace zelv
