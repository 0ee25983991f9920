#include "game/ui/WindowsUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {

void WindowsUI::Reflect(TypeBuilder<WindowsUI>& t) {
  t.Field("MouseDragStartPos", &WindowsUI::MouseDragStartPos)
      .Field("mustBeClosedAtStart", &WindowsUI::mustBeClosedAtStart)
      .Field("dragHandler", &WindowsUI::dragHandler)
      .Method("Close", &WindowsUI::Close);
}

void WindowsUI::OnEnable() {
  if (!dragHandler) dragHandler = FindObjectOfType<DragHandler>();
}

void WindowsUI::Start() {
  if (mustBeClosedAtStart) Close();
}

void WindowsUI::Close() {
  if (held_ && dragHandler) dragHandler->isDragging = false;
  held_ = false;
  gameObject()->SetActive(false);
}

bool WindowsUI::PointerInParent(const PointerEventData& e, Vector3& out) const {
  // The parent's own units, so the grab point stays under the finger on a scaled
  // canvas too (on an unscaled overlay canvas these are screen pixels).
  auto* self = dynamic_cast<RectTransform*>(transform());
  RectTransform* parent = self ? self->parentRect() : nullptr;
  if (!parent) {
    out = Vector3(e.position.x, e.position.y, 0);
    return true;
  }
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, e.position, e.pressEventCamera(), local)) {
    return false;
  }
  out = Vector3(local.x, local.y, 0);
  return true;
}

void WindowsUI::OnPointerDown(PointerEventData& e) {
  Vector3 p;
  if (!PointerInParent(e, p)) return;
  const Vector3 lp = transform()->localPosition();
  MouseDragStartPos = p - Vector3(lp.x, lp.y, 0);
  held_ = true;
  if (dragHandler) dragHandler->isDragging = true;
}

void WindowsUI::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void WindowsUI::OnDrag(PointerEventData& e) {
  Vector3 p;
  if (!held_ || !PointerInParent(e, p)) return;
  const Vector3 lp = transform()->localPosition();
  transform()->SetLocalPosition(Vector3(p.x - MouseDragStartPos.x, p.y - MouseDragStartPos.y, lp.z));
  KeepOnScreen();
}

void WindowsUI::OnPointerUp(PointerEventData&) {
  held_ = false;
  if (dragHandler) dragHandler->isDragging = false;
}

void WindowsUI::LateUpdate() {
  // A screen that turned or shrank (or a window opened where it was left on another
  // one) must not leave the window out of reach.
  KeepOnScreen();
}

void WindowsUI::KeepOnScreen() {
  auto* self = dynamic_cast<RectTransform*>(transform());
  Canvas* canvas = GetComponentInParent<Canvas>();
  Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  RectTransform* screen = root ? root->rectTransform() : nullptr;
  if (!self || !screen || screen == self) return;
  Vector3 w[4], s[4];
  self->GetWorldCorners(w);
  screen->GetWorldCorners(s);
  const float unit = root->scaleFactor() > 0 ? root->scaleFactor() : 1.0f;
  const float keep = kKeepVisible * unit;
  const float left = w[0].x, bottom = w[0].y, right = w[2].x, top = w[2].y;
  float dx = 0, dy = 0;
  // A window that fits the screen stays on it whole.
  if (right - left <= s[2].x - s[0].x) {
    if (left < s[0].x) dx = s[0].x - left;
    if (right > s[2].x) dx = s[2].x - right;
  } else {
    if (right < s[0].x + keep) dx = s[0].x + keep - right;
    if (left > s[2].x - keep) dx = s[2].x - keep - left;
  }
  if (top - bottom <= s[2].y - s[0].y) {
    if (bottom < s[0].y) dy = s[0].y - bottom;
    if (top > s[2].y) dy = s[2].y - top;
  } else {
    // The title edge: never above the screen's top, never below a hand's width over the bottom.
    if (top > s[2].y) dy = s[2].y - top;
    if (top < s[0].y + keep) dy = s[0].y + keep - top;
  }
  if (dx == 0 && dy == 0) return;
  transform()->SetPosition(transform()->position() + Vector3(dx, dy, 0));
}

}  // namespace zelv
