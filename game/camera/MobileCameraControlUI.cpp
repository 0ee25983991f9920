/*
 * Turns touches, or the mouse standing in for one, into the shared turning and zoom values. Update
 * gathers the pointers and picks a path by their number: none resets the input, one goes to Track,
 * two or more go to Pinch, and the wheel is read when no real touch exists. Track keeps one finger
 * from its first contact to its lift, and Ignored filters out fingers that belong to interface
 * controls. All of it pauses while the drag handler reports a drag.
 */
#include "game/camera/MobileCameraControlUI.h"

#include <algorithm>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/camera/MobileCameraControl.h"

namespace zelv {


void MobileCameraControlUI::Reflect(TypeBuilder<MobileCameraControlUI>& t) {
  t.Field("dragHandler", &MobileCameraControlUI::dragHandler)
      .Field("maxDistance", &MobileCameraControlUI::maxDistance)
      .Field("startPos", &MobileCameraControlUI::startPos)
      .Field("touchPos", &MobileCameraControlUI::touchPos)
      .Field("activeFingerId", &MobileCameraControlUI::activeFingerId)
      .Field("zoomStep", &MobileCameraControlUI::zoomStep)
      .Field("previousFinger1", &MobileCameraControlUI::previousFinger1)
      .Field("previousFinger2", &MobileCameraControlUI::previousFinger2)
      .Field("area", &MobileCameraControlUI::area)
      .Field("wheelZoomStep", &MobileCameraControlUI::wheelZoomStep);
}

namespace {

// The pinch code uses (0, 0) as "no earlier position"; the tolerance is on the squared length, so
// it means about 0.00001 pixels.
bool IsZero(Vector2 p) { return glm::dot(p, p) < 1e-10f; }

// The touches of this frame; without any, a held (or just released) left or right
// mouse button counts as one finger.
std::vector<Touch> PointerTouches() {
  std::vector<Touch> out = Input::touches();
  // Real touches win, so a mouse position is not added as an extra finger beside them.
  if (!out.empty()) return out;
  const bool held = Input::GetMouseButton(0) || Input::GetMouseButton(1);
  const bool released = Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1);
  // The release frame still yields a touch, with phase Ended, so that Track sees the lift and
  // resets.
  if (!held && !released) return out;
  Touch t;
  t.fingerId = MobileCameraControlUI::kMouseFingerId;
  const Vector3 m = Input::mousePosition();
  t.position = {m.x, m.y};
  const bool began = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1);
  t.phase = !held ? TouchPhase::Ended : began ? TouchPhase::Began : TouchPhase::Moved;
  out.push_back(t);
  return out;
}

}  // namespace

bool MobileCameraControlUI::IsInsideArea(const RectTransform* rect, Vector2 position) {
  if (!rect) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, position, nullptr, local)) return false;
  return rect->rect().Contains(local);
}

void MobileCameraControlUI::Start() {
  // The cast gives null on a plain transform; IsInsideArea then accepts the whole screen.
  area = dynamic_cast<RectTransform*>(transform());
  dragHandler = FindObjectOfType<DragHandler>();
}

bool MobileCameraControlUI::OverControl(int fingerId) const {
  const EventSystem* events = World::Get().FindService<EventSystem>();
  if (!events) return false;
  // The event system is asked about the mouse as pointer -1, while this class uses a large id that
  // keeps it apart from touch fingers.
  return events->IsPointerOverGameObject(fingerId == kMouseFingerId ? -1 : fingerId);
}

bool MobileCameraControlUI::Ignored(const Touch& t) {
  const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  auto it = std::find(onControls_.begin(), onControls_.end(), t.fingerId);
  if (it != onControls_.end()) {
    // The lifting frame still counts as ignored, so a finger leaving a button is not picked up by
    // the camera at its end. Removing the id lets a later finger that reuses it start fresh.
    if (ended) onControls_.erase(it);
    return true;
  }
  // A finger that first shows over a control belongs to it for as long as it is down.
  if (!ended && OverControl(t.fingerId)) {
    onControls_.push_back(t.fingerId);
    return true;
  }
  return false;
}

void MobileCameraControlUI::ResetInput() {
  startPos = touchPos = previousFinger1 = previousFinger2 = Vector2(0, 0);
  // With -1 Track looks for a new finger on its next call.
  activeFingerId = -1;
  MobileCameraControl::SetTouchInput(0, 0);
  MobileCameraControl::SetZoom(0);
}

void MobileCameraControlUI::Pinch(Vector2 f1, Vector2 f2) {
  if (!IsInsideArea(area.get(), f1) || !IsInsideArea(area.get(), f2)) return;
  // The first frame of a pinch only records the positions, as there is no earlier spread to
  // compare with.
  if (!IsZero(previousFinger1) && !IsZero(previousFinger2)) {
    const float d = glm::length(f1 - f2);
    const float p = glm::length(previousFinger1 - previousFinger2);
    // Only the direction of change counts, not its size: a spread growing from 180 to 200 pixels
    // writes +zoomStep, and one growing to 300 writes the same.
    MobileCameraControl::SetZoom(d > p ? zoomStep : d < p ? -zoomStep : 0.0f);
  }
  previousFinger1 = f1;
  previousFinger2 = f2;
}

void MobileCameraControlUI::Track(const std::vector<Touch>& touches) {
  if (activeFingerId == -1) {
    for (const Touch& t : touches) {
      if (Ignored(t)) continue;
      if (IsInsideArea(area.get(), t.position)) {
        activeFingerId = t.fingerId;
        // Both points start equal, so a fresh touch gives zero input until the finger moves.
        startPos = touchPos = t.position;
        break;
      }
    }
    if (activeFingerId == -1) return;
  }
  const Touch* found = nullptr;
  for (const Touch& t : touches) {
    if (t.fingerId == activeFingerId) found = &t;
  }
  if (!found) return;
  if (found->phase == TouchPhase::Ended || found->phase == TouchPhase::Canceled) {
    // Lifting the finger centres the input and frees the slot for the next finger.
    ResetInput();
    return;
  }
  // The finger may leave the area; it stays tracked until it is lifted.
  touchPos = found->position;
  // A maxDistance of 0 would divide by zero, so 1 pixel stands in. With 100, a finger 50 pixels to
  // the right gives 0.5, and one 250 pixels away is clamped to 1.
  const float range = maxDistance != 0 ? maxDistance : 1.0f;
  MobileCameraControl::SetTouchInput(Mathf::Clamp((touchPos.x - startPos.x) / range, -1.0f, 1.0f),
                                     Mathf::Clamp((touchPos.y - startPos.y) / range, -1.0f, 1.0f));
}

void MobileCameraControlUI::WheelZoom(bool mouseOnly) {
  // With real touches on the screen the zoom value belongs to the pinch, and the wheel must not
  // overwrite it.
  if (!mouseOnly) return;
  const float notches = Input::mouseScrollDelta().y;
  const Vector3 m = Input::mousePosition();
  if (notches != 0 && IsInsideArea(area.get(), {m.x, m.y}) && !OverControl(kMouseFingerId)) {
    // Wheel up brings the camera nearer, as spreading fingers do.
    MobileCameraControl::SetZoom(notches * wheelZoomStep);
    wheelZoomed_ = true;
  } else if (wheelZoomed_) {
    // The wheel's zoom lasts until the first frame without a notch. The flag makes sure this
    // clears only a zoom the wheel wrote.
    MobileCameraControl::SetZoom(0);
    wheelZoomed_ = false;
  }
}

void MobileCameraControlUI::Update() {
  if (DragHandler* d = dragHandler.get(); d && d->isDragging) return;
  const bool mouseOnly = Input::touchCount() == 0;
  const std::vector<Touch> touches = PointerTouches();
  // Fingers that went away without an end (a cleared input) are forgotten.
  std::erase_if(onControls_, [&](int id) {
    return std::none_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
  });
  if (touches.empty()) {
    // The reset comes first because it zeroes the zoom; after WheelZoom it would wipe out this
    // frame's notch.
    ResetInput();
    WheelZoom(mouseOnly);
    return;
  }
  if (touches.size() >= 2) {
    Pinch(touches[0].position, touches[1].position);
    return;
  }
  Track(touches);
  WheelZoom(mouseOnly);
}

}  // namespace zelv
