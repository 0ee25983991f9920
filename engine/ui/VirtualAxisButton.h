#pragma once
// An on-screen control that holds a virtual axis ("Vertical") at `value` while a
// finger or the mouse presses it and lets it back to 0 on release, so the game reads
// it like the axis's keys (the power and brake arrows beside the driving handle).
#include <string>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace zelv {

template <class T>
class TypeBuilder;

class VirtualAxisButton : public Selectable {
 public:
  ZELV_COMPONENT(VirtualAxisButton)
  static void Reflect(TypeBuilder<VirtualAxisButton>& t);
  std::string axisName;
  float value = 1;

  bool isHeld() const { return held_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override;

 private:
  bool held_ = false;
};

}  // namespace zelv
