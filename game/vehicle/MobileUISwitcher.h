#pragma once
// Shows and hides the on-screen driving controls (the object tagged "MobileControls");
// key O flips them.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

class MobileUISwitcher : public Component {
 public:
  ZELV_COMPONENT(MobileUISwitcher)
  Ref<GameObject> mobileUI;
  bool canSwitch = true;

  void Awake() override;
  void Update() override;
};

}  // namespace zelv
