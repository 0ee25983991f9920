#pragma once
// Hides the on-screen driving controls (handle, reversor and their helpers) while the
// bot drives the player's car, and keeps the car-switching buttons usable only while
// the map has cars to switch between.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ui/DebugInfo.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;

class MobileControlsUI : public Component {
 public:
  ZELV_COMPONENT(MobileControlsUI)
  static void Reflect(TypeBuilder<MobileControlsUI>& t);
  Ref<DebugInfo> debug;
  std::vector<Ref<GameObject>> elements;
  Ref<Switcher> switcher;
  Ref<Button> switchButton;
  // The button to the previous car, treated as `switchButton` (optional).
  Ref<Button> switchBackButton;

  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace zelv
