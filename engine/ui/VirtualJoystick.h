#pragma once
// An on-screen joystick: a finger or the mouse pulls its knob away from the centre up
// to `radius` (in the canvas's units), and the offset, -1 to 1 on each axis, feeds two
// virtual axes (either may be left unnamed for a one-axis stick). Released, the knob
// springs back to the centre and the axes read 0.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

template <class T>
class TypeBuilder;

class VirtualJoystick : public Component,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerUpHandler,
                        public IInitializePotentialDragHandler {
 public:
  ZELV_COMPONENT(VirtualJoystick)
  static void Reflect(TypeBuilder<VirtualJoystick>& t);
  // The graphic that follows the finger.
  Ref<RectTransform> knob;
  float radius = 60;
  std::string horizontalAxis;
  std::string verticalAxis;

  Vector2 value() const { return value_; }
  bool isHeld() const { return held_; }
  void SetValue(Vector2 v);

  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 private:
  void Follow(const PointerEventData& e);
  Vector2 value_{0, 0};
  bool held_ = false;
};

}  // namespace zelv
