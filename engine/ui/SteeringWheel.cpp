#include "engine/ui/SteeringWheel.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {

void SteeringWheel::Reflect(TypeBuilder<SteeringWheel>& t) {
  t.Field("wheel", &SteeringWheel::wheel)
      .Field("maxAngle", &SteeringWheel::maxAngle)
      .Field("returnSpeed", &SteeringWheel::returnSpeed)
      .Field("axisName", &SteeringWheel::axisName);
}

RectTransform* SteeringWheel::Wheel() const {
  if (RectTransform* w = wheel.get()) return w;
  return dynamic_cast<RectTransform*>(transform());
}

void SteeringWheel::SetAngle(float degrees) {
  const float limit = std::fabs(maxAngle);
  angle_ = Mathf::Clamp(degrees, -limit, limit);
  if (RectTransform* w = Wheel()) w->SetLocalRotation(Quat::Euler(0, 0, -angle_));
  VirtualInput::SetAxis(axisName, value());
}

void SteeringWheel::Update() {
  // Interface time: the wheel springs back also while the game is paused.
  if (!held_ && angle_ != 0) SetAngle(Mathf::MoveTowards(angle_, 0, returnSpeed * Time::unscaledDeltaTime()));
}

void SteeringWheel::OnDisable() {
  held_ = false;
  SetAngle(0);
}

bool SteeringWheel::PointerAngle(const PointerEventData& e, float& degrees) const {
  RectTransform* w = Wheel();
  Vector2 local;
  if (!w || !RectTransformUtility::ScreenPointToLocalPointInRectangle(w, e.position, e.pressEventCamera(), local)) {
    return false;
  }
  if (glm::dot(local, local) < 1e-6f) return false;  // on the centre: no direction
  // The wheel's own frame turns with it (by -angle_); measure in its parent's axes.
  degrees = glm::degrees(std::atan2(local.y, local.x)) - angle_;
  return true;
}

void SteeringWheel::OnPointerDown(PointerEventData& e) {
  held_ = PointerAngle(e, lastPointerAngle_);
}

void SteeringWheel::OnDrag(PointerEventData& e) {
  float now;
  if (!held_ || !PointerAngle(e, now)) return;
  // Counter-clockwise pointer motion turns the wheel left.
  SetAngle(angle_ - Mathf::DeltaAngle(lastPointerAngle_, now));
  lastPointerAngle_ = now;
}

void SteeringWheel::OnPointerUp(PointerEventData& e) { held_ = false; }

void SteeringWheel::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace zelv
