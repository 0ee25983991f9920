/*
 * Turns pointer positions into a stick value. Pointer down and drag go through Follow, which
 * converts the screen point to an offset in radii; SetValue then limits it, moves the knob and
 * writes the named axes. Release and disabling send zero along the same path, so knob and axes
 * stay in step.
 */
#include "engine/ui/VirtualJoystick.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {


void VirtualJoystick::Reflect(TypeBuilder<VirtualJoystick>& t) {
  t.Field("knob", &VirtualJoystick::knob)
      .Field("radius", &VirtualJoystick::radius)
      .Field("horizontalAxis", &VirtualJoystick::horizontalAxis)
      .Field("verticalAxis", &VirtualJoystick::verticalAxis);
}

void VirtualJoystick::SetValue(Vector2 v) {
  // Inside the unit circle, and along its only axis for a one-axis stick.
  if (horizontalAxis.empty()) v.x = 0;
  // Unused axes are cleared before the length is taken, or they would shorten the other one: (3,
  // 4) becomes (0, 1) on a vertical-only stick, but (0.6, 0.8) with both axes.
  if (verticalAxis.empty()) v.y = 0;
  const float len = glm::length(v);
  if (len > 1) v /= len;
  value_ = v;
  if (RectTransform* k = knob.get()) k->SetAnchoredPosition(v * radius);
  if (!horizontalAxis.empty()) VirtualInput::SetAxis(horizontalAxis, v.x);
  if (!verticalAxis.empty()) VirtualInput::SetAxis(verticalAxis, v.y);
}

void VirtualJoystick::Follow(const PointerEventData& e) {
  auto* rect = dynamic_cast<RectTransform*>(transform());
  Vector2 local;
  if (!rect || radius <= 0 || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, e.position, e.pressEventCamera(), local)) {
    return;
  }
  // From the rectangle's centre, whatever its pivot.
  const Rect r = rect->rect();
  // With r.x = 0, width 200 and radius 60, a local x of 130 gives (130 - 100) / 60 = 0.5.
  SetValue((local - Vector2(r.x + r.width / 2, r.y + r.height / 2)) / radius);
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) {
  held_ = true;
  Follow(e);
}

void VirtualJoystick::OnDrag(PointerEventData& e) {
  if (held_) Follow(e);
}

void VirtualJoystick::OnPointerUp(PointerEventData& e) {
  held_ = false;
  SetValue({0, 0});
}

void VirtualJoystick::OnDisable() {
  // Hidden while held, it must not leave the axes pushed.
  held_ = false;
  SetValue({0, 0});
}

// Without the threshold, the knob follows even the smallest movement.
void VirtualJoystick::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace zelv
