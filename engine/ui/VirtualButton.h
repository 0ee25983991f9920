#pragma once
// An on-screen control that holds a button of the virtual input layer ("Doors",
// "Camera", "LeftBlinkers", ...) down while a finger or the mouse presses it, so the
// game reads it exactly like its keyboard key.
#include <string>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace zelv {

template <class T>
class TypeBuilder;

class VirtualButton : public Selectable {
 public:
  ZELV_COMPONENT(VirtualButton)
  static void Reflect(TypeBuilder<VirtualButton>& t);
  std::string buttonName;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override;

 private:
  bool held_ = false;
};

}  // namespace zelv
