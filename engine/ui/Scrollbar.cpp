/*
 * Turns presses and drags on a track into a value from 0 to 1, and draws value and size as the
 * handle's anchors within its parent. Pointer positions become values in OnPointerDown and DragTo,
 * which pass them through Set for clamping, snapping and notification. UpdateVisuals then places
 * the handle, so the handle's rectangle follows from the value and is not a second source of it.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {

void Scrollbar::Reflect(TypeBuilder<Scrollbar>& t) {
  t.Base<Selectable>()
      .Field("handleRect", &Scrollbar::handleRect)
      .Field("direction", &Scrollbar::direction)
      .Field("numberOfSteps", &Scrollbar::numberOfSteps)
      .Field("value", &Scrollbar::value_)
      .Field("size", &Scrollbar::size_)
      .Field("onValueChanged", &Scrollbar::onValueChanged);
  t.Method("SetValue", &Scrollbar::SetValue);
}

void Scrollbar::Set(float v, bool notify) {
  v = Mathf::Clamp01(v);
  // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. One step or fewer skips this, which also
  // avoids dividing by zero.
  if (numberOfSteps > 1) v = Mathf::Round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
  // The anchors are refreshed even for an equal value, but no event is raised.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  s = Mathf::Clamp01(s);
  if (s == size_) return;
  size_ = s;
  UpdateVisuals();
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

RectTransform* Scrollbar::container() const {
  RectTransform* h = handleRect.get();
  return h ? h->parentRect() : nullptr;
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect.get();
  if (!h) return;
  int a = axis();
  // The handle moves only through the track it does not fill. Value 0.25 with size 0.2 gives 0.2,
  // so the anchors run from 0.2 to 0.4, or from 0.6 to 0.8 when reversed.
  float movement = Mathf::Clamp01(value_) * (1 - size_);
  Vector2 mn(0, 0), mx(1, 1);
  mn[a] = reversed() ? 1 - movement - size_ : movement;
  mx[a] = mn[a] + size_;
  if (h->anchorMin() != mn || h->anchorMax() != mx) h->SetAnchors(mn, mx);
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
  return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  RectTransform* h = handleRect.get();
  if (!h || RectTransformUtility::RectangleContainsScreenPoint(h, e.position, e.pressEventCamera())) return;
  // On the track: one page towards the pointer.
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, e.pressEventCamera(), local)) return;
  int a = axis();
  // Local coordinates start at the handle's pivot, so the sign tells the side of the press.
  bool towardsEnd = local[a] > 0;
  if (reversed()) towardsEnd = !towardsEnd;
  // A handle of zero size still pages, by a tenth.
  float page = size_ > 0 ? size_ : 0.1f;
  SetValue(value_ + (towardsEnd ? page : -page));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  // Stays zero for a drag that starts on the track, which brings the handle's centre to the
  // pointer; a grab on the handle keeps its distance from the centre.
  offset_ = {0, 0};
  if (!MayDrag(e)) return;
  RectTransform* h = handleRect.get();
  Vector2 local;
  if (h && RectTransformUtility::RectangleContainsScreenPoint(h, e.pressPosition, e.pressEventCamera()) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.pressPosition, e.pressEventCamera(), local)) {
    offset_ = local - h->rect().center();
  }
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (!MayDrag(e)) return;
  DragTo(e.position, e.pressEventCamera());
}

void Scrollbar::DragTo(Vector2 screen, const Camera* cam) {
  RectTransform* c = container();
  if (!c) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(c, screen, cam, local)) return;
  int a = axis();
  Rect r = c->rect();
  float handleLength = r.size()[a] * size_;
  float travel = r.size()[a] - handleLength;
  // A handle that fills the track has nowhere to go, and travel is the divisor below.
  if (travel <= 0) return;
  float centre = local[a] - offset_[a];
  // On a track from 0 to 100 with size 0.2, the handle is 20 long and travels 80, so a centre at
  // 50 gives (50 - 10) / 80 = 0.5. Set clamps positions beyond the ends.
  float pos = (centre - r.min()[a] - handleLength * 0.5f) / travel;
  SetValue(reversed() ? 1 - pos : pos);
}

}  // namespace zelv
