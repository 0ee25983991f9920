/*
 * Remembers the laid-out size once, then sizes the window from it whenever the root canvas changes
 * size, so a window shrunk earlier grows back.
 */
#include "game/ui/MobileWindow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"

namespace zelv {

void MobileWindow::Reflect(TypeBuilder<MobileWindow>& t) {
  t.Field("windowSide", &MobileWindow::windowSide)
      .Field("currentWindow", &MobileWindow::currentWindow)
      .Field("fitToScreen", &MobileWindow::fitToScreen)
      .Field("margin", &MobileWindow::margin);
}

void MobileWindow::Awake() {
  currentWindow = dynamic_cast<RectTransform*>(transform());
  transform()->SetLocalScale(Vector3(windowSide, windowSide, windowSide));
  if (currentWindow) designed_ = currentWindow->sizeDelta();
}

void MobileWindow::LateUpdate() {
  RectTransform* rect = currentWindow.get();
  // With separate anchors sizeDelta is relative to the parent, not a size, and windowSide is a
  // divisor below.
  if (!fitToScreen || !rect || rect->anchorMin() != rect->anchorMax() || windowSide <= 0) return;
  Canvas* canvas = GetComponentInParent<Canvas>();
  Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  RectTransform* screen = root ? root->rectTransform() : nullptr;
  if (!screen) return;
  const Rect r = screen->rect();
  const Vector2 available(r.width, r.height);
  if (available == lastAvailable_) return;
  lastAvailable_ = available;
  // With windowSide 2, margin 12 and a canvas 824 wide, fit.x is (824 - 24) / 2 = 400: a 600 wide
  // design becomes 400, a 300 wide one stays 300.
  const Vector2 fit((available.x - 2 * margin) / windowSide, (available.y - 2 * margin) / windowSide);
  rect->SetSizeDelta(Vector2(std::min(designed_.x, std::max(fit.x, 0.0f)), std::min(designed_.y, std::max(fit.y, 0.0f))));
}

}  // namespace zelv
