/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle. The setters
 * all end in Set, which limits the value, stores it, redraws and then tells listeners if asked.
 * Pointer input runs the other way: a screen point becomes a fraction of the track, then a value.
 * A press has to come before its drags, because it sets offset_, which UpdateDrag subtracts.
 */
#include "engine/ui/Slider.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {

void Slider::Reflect(TypeBuilder<Slider>& t) {
  // These bind to the members, not the setters, so the stored value can lie outside the range;
  // value() limits it on reading.
  t.Base<Selectable>()
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged);
  t.Method("SetValue", &Slider::SetValue);
}

// The bounds may come in either order: with minimum 10 and maximum 0, 12 becomes 10.
float Slider::Clamp(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) v = Mathf::Round(v);  // halves to even
  return v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::Set(float v, bool notify) {
  float n = Clamp(v);
  // Setting the same value redraws but does not notify. A stored 5 in a range of 0 to 1 becomes 1
  // and counts as a change.
  if (n == value_ && value_ == Clamp(value_)) {
    UpdateVisuals();
    return;
  }
  value_ = n;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  // Moves the old value into the new range: 0.2 with a new minimum of 0.5 becomes 0.5, and
  // listeners hear of it.
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (on == wholeNumbers_) return;
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(v))); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::Start() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    Image* img = fill->GetComponent<Image>();
    // A filled image keeps full anchors; other fills move one edge. Reversed at 0.25, the lower
    // anchor is 0.75, covering the last quarter.
    if (img && img->type() == Image::Type::Filled) {
      img->SetFillAmount(n);
    } else if (reversed()) {
      mn[a] = 1 - n;
    } else {
      mx[a] = n;
    }
    if (fill->anchorMin() != mn || fill->anchorMax() != mx) fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    mn[a] = mx[a] = reversed() ? 1 - n : n;
    if (handle->anchorMin() != mn || handle->anchorMax() != mx) handle->SetAnchors(mn, mx);
  }
}

bool Slider::MayDrag(const PointerEventData& e) const {
  return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e, const Camera* cam) {
  RectTransform* clickRect = nullptr;
  // The track is the parent, since anchors are fractions of it.
  if (RectTransform* h = handleRect.get()) clickRect = h->parentRect();
  if (!clickRect) {
    if (RectTransform* f = fillRect.get()) clickRect = f->parentRect();
  }
  if (!clickRect) clickRect = FastCast<RectTransform>(transform());
  if (!clickRect) return;
  int a = axis();
  Rect r = clickRect->rect();
  if (r.size()[a] <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, e.position, cam, local)) return;
  // Measures from the rectangle's corner instead of its pivot: 150 along a track of 200 gives
  // 0.75, or 0.25 when reversed.
  local -= r.position();
  float v = Mathf::Clamp01((local - offset_)[a] / r.size()[a]);
  SetNormalizedValue(reversed() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  offset_ = {0, 0};
  RectTransform* h = handleRect.get();
  Vector2 local;
  if (h && RectTransformUtility::RectangleContainsScreenPoint(h, e.position, e.pressEventCamera()) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, e.pressEventCamera(), local)) {
    // Grabbing the handle leaves the value alone until a drag.
    offset_ = local;
  } else {
    UpdateDrag(e, e.pressEventCamera());
  }
}

void Slider::OnDrag(PointerEventData& e) {
  if (!MayDrag(e)) return;
  UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace zelv
