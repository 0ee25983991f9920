#pragma once
// An on-screen steering wheel: turned by a finger or the mouse about its centre up to
// `maxAngle` either way, it feeds its angle into a virtual axis (-1 full left to +1
// full right) and, once released, turns back to straight ahead at `returnSpeed`.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

template <class T>
class TypeBuilder;

class SteeringWheel : public Component,
                      public IPointerDownHandler,
                      public IDragHandler,
                      public IPointerUpHandler,
                      public IInitializePotentialDragHandler {
 public:
  ZELV_COMPONENT(SteeringWheel)
  static void Reflect(TypeBuilder<SteeringWheel>& t);
  // The graphic that turns; the wheel's own rectangle when unset.
  Ref<RectTransform> wheel;
  // Degrees either way from straight ahead.
  float maxAngle = 180;
  // Degrees per second back to straight ahead once released.
  float returnSpeed = 360;
  std::string axisName = "Horizontal";

  // Current turn in degrees, positive to the right (clockwise on screen).
  float angle() const { return angle_; }
  bool isHeld() const { return held_; }
  // -1 (full left) to +1 (full right).
  float value() const { return maxAngle > 0 ? angle_ / maxAngle : 0.0f; }
  void SetAngle(float degrees);

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 private:
  RectTransform* Wheel() const;
  // The pointer's direction from the wheel's centre, in degrees (counter-clockwise).
  bool PointerAngle(const PointerEventData& e, float& degrees) const;

  float angle_ = 0;
  float lastPointerAngle_ = 0;
  bool held_ = false;
};

}  // namespace zelv
