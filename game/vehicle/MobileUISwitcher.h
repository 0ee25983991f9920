#pragma once
// Shows and hides the on-screen driving controls (the object tagged "MobileControls");
// key O flips them.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class MobileUISwitcher : public Component {
 public:
  ZELV_COMPONENT(MobileUISwitcher)
  static void Reflect(TypeBuilder<MobileUISwitcher>& t);
  Ref<GameObject> mobileUI;
  bool canSwitch = true;

  void Awake() override;
  void Update() override;
};

}  // namespace zelv
