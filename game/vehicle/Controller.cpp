/*
 * Moves one angle from three sources: the pointer sets it outright, while the vertical axis and
 * the return-to-zero task ease it over several frames. All of them end in SetHandleRotation, which
 * turns the handle and derives `value` from the same angle, so the two agree. Update reads the
 * axis only while neither isDragging nor isResetting is set.
 */
#include "game/vehicle/Controller.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void Controller::Reflect(TypeBuilder<Controller>& t) {
  t.Field("handle", &Controller::handle)
      .Field("minAngle", &Controller::minAngle)
      .Field("maxAngle", &Controller::maxAngle)
      .Field("value", &Controller::value)
      .Field("isDragging", &Controller::isDragging)
      .Field("dragHandler", &Controller::dragHandler)
      .Field("currentAngle", &Controller::currentAngle)
      .Field("reversor", &Controller::reversor)
      .Field("isResetting", &Controller::isResetting);
}

void Controller::Start() {
  dragHandler = FindObjectOfType<DragHandler>();
  currentAngle = 0;
}

void Controller::SetHandleRotation(float angle, bool instant) {
  if (instant) currentAngle = Mathf::Clamp(angle, minAngle, maxAngle);
  if (handle) handle->SetLocalRotation(Quat::Euler(0, 0, currentAngle));
  // Equal limits give 0 instead of a division by zero. With limits -90 and 90, an angle of 45
  // gives t = 135 / 180 = 0.75 and a value of 0.5; with limits 0 and 90 the same angle gives 0.5
  // directly, as a range without a negative side maps to 0..1.
  const float t = maxAngle != minAngle ? Mathf::Clamp01((currentAngle - minAngle) / (maxAngle - minAngle)) : 0.0f;
  value = minAngle < 0 ? 2 * t - 1 : t;
}

void Controller::Update() {
  if (!isDragging && !isResetting) {
    const float axis = VirtualInput::GetAxis("Vertical");
    if (std::fabs(axis) > kAxisDeadZone) {
      // The axis range -1..1 is spread over the whole travel: with limits -90 and 90, an axis of
      // 0.5 becomes 0.75 and a target of 45 degrees.
      const float target = minAngle + Mathf::Clamp01((axis + 1) * 0.5f) * (maxAngle - minAngle);
      // The player's handle sensitivity (per cent) scales how fast it follows.
      const float speed = Mathf::Clamp(static_cast<float>(FilePrefs::GetInt("HandleSensitivity", 100)) / 100.0f, 0.25f, 4.0f);
      // Covers a share of the remaining gap: 2% for a frame of 0.02 s at 100 per cent. The clamp
      // to 1 keeps a long frame from overshooting the target.
      currentAngle += (target - currentAngle) * Mathf::Clamp01(Time::deltaTime() * speed);
      SetHandleRotation(currentAngle, false);
    }
  }
  // A second press during the return is ignored, so two tasks never pull on the angle together.
  if ((Input::GetKeyDown(KeyCode::X) || VirtualInput::GetButtonDown("HandleZero")) && !isResetting) StartCoroutine(ResetController(), "ResetController");
}

void Controller::OnPointerDown(PointerEventData& e) {
  isDragging = true;
  FollowPointer(e);
  if (dragHandler) dragHandler->isDragging = true;
}

void Controller::OnDrag(PointerEventData& e) {
  // Once OnDisable has cleared the flag, further drag events do nothing until a new press.
  if (isDragging) FollowPointer(e);
}

void Controller::OnPointerUp(PointerEventData& e) {
  isDragging = false;
  if (dragHandler) dragHandler->isDragging = false;
}

void Controller::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Controller::FollowPointer(const PointerEventData& e) {
  if (!handle) return;
  auto* area = handle->parentRect();
  Vector2 local;
  // The point is converted into the parent's space because the handle's localPosition, the centre
  // of the turn, is given there.
  if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera(), local)) {
    return;
  }
  const Vector3 pivot = handle->localPosition();
  // Right of the pivot is 0 degrees, up +90, down -90; pointing left ends at a limit.
  const float angle = glm::degrees(std::atan2(local.y - pivot.y, local.x - pivot.x));
  SetHandleRotation(angle, true);
}

void Controller::OnDisable() {
  // Disabling ends the return-to-zero task and loses the finger; without this the
  // handle would stay deaf to the axis and to key X once enabled again.
  isResetting = false;
  // Only a drag held by this handle is released, so disabling an idle one leaves dragHandler
  // untouched.
  if (isDragging && dragHandler) dragHandler->isDragging = false;
  isDragging = false;
}

Task Controller::ResetController() {
  isResetting = true;
  while (true) {
    // Removing a share of the angle each frame (90, 81, 72.9 at 0.02 s) would approach zero
    // without a clear end, so the last bit is snapped.
    if (std::fabs(currentAngle) <= kResetSnap) {
      currentAngle = 0;
      SetHandleRotation(0, true);
      isResetting = false;
      co_return;
    }
    currentAngle -= currentAngle * Mathf::Clamp01(Time::deltaTime() * 5);
    SetHandleRotation(currentAngle, false);
    co_await WaitForNextFrame();
  }
}

}  // namespace zelv
