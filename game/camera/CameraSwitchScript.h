#pragma once
// Cycles through a fixed list of cameras on key C or the "Camera" button: exactly one
// of them is on, and after the last comes the first again. Paused games do not switch.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace zelv {

template <class T>
class TypeBuilder;

class CameraSwitchScript : public Component {
 public:
  ZELV_COMPONENT(CameraSwitchScript)
  static void Reflect(TypeBuilder<CameraSwitchScript>& t);
  std::vector<Ref<Camera>> cameras;
  int currentCameraIndex = 0;

  void Start() override;
  void Update() override;
  // Switches to the next camera of the list.
  void CameraSwitching();

 private:
  void SetOn(int index, bool on);
};

}  // namespace zelv
