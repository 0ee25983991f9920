#pragma once
// The on-screen controller handle (master controller): turned by a finger or the mouse,
// or by the "Vertical" axis; its position `value` runs from -1 (full brake) to +1 (full
// power). Key X returns it to zero.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/ui/DragHandler.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Controller : public Component,
                   public IPointerDownHandler,
                   public IDragHandler,
                   public IPointerUpHandler,
                   public IInitializePotentialDragHandler {
 public:
  ZELV_COMPONENT(Controller)
  static void Reflect(TypeBuilder<Controller>& t);
  Ref<RectTransform> handle;
  float minAngle = -90;
  float maxAngle = 90;
  float value = 0;
  bool isDragging = false;
  Ref<DragHandler> dragHandler;
  float currentAngle = 0;
  Ref<Slider> reversor;
  bool isResetting = false;

  // Axis readings up to this magnitude leave the handle where it is.
  static constexpr float kAxisDeadZone = 0.05f;
  // The return to zero ends within this many degrees of it.
  static constexpr float kResetSnap = 0.5f;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  // The handle follows the finger from the first pixel, without a drag threshold.
  void OnInitializePotentialDrag(PointerEventData& e) override;

  // Turns the handle (to `angle` clamped to the limits when `instant`, otherwise to the
  // current angle) and recomputes `value`.
  void SetHandleRotation(float angle, bool instant);

 private:
  void FollowPointer(const PointerEventData& e);
  Task ResetController();
};

}  // namespace zelv
