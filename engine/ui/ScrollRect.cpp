/*
 * Moves a content rectangle under a view by writing its anchored position, and keeps two
 * scrollbars in step with it. UpdateBounds measures both rectangles in the view's local space;
 * edge offsets, normalised positions and bar sizes are read from that cached pair, so it has to
 * run again after a move before they are used. Pointer handlers place the content during a drag or
 * wheel turn, then LateUpdate springs, glides or clamps it, samples the drag velocity, refreshes
 * the bars and raises onValueChanged. The bars' listeners work the other way, through the
 * normalised position setters.
 */
#include "engine/ui/ScrollRect.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"

namespace zelv {

// Registers the setup only: velocity, drag state and onValueChanged are left out.
void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
      .Field("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility)
      .Field("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility);
  t.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
      .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
      .Method("StopMovement", &ScrollRect::StopMovement);
}

namespace {

// One step of a critically damped spring, where e approximates exp(-x) and so stays between 0 and
// 1 even for a long frame. From rest at 0 towards 100, with smoothTime 0.1 and dt 0.02, omega is
// 20, x is 0.4 and e about 0.67, which gives a position of about 6.2 and a velocity of about 536.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that would pass the target lands on it with zero velocity, so the spring does not swing
  // around the edge.
  if ((original - current > 0) == (out > original)) {
    out = original;
    velocity = (out - original) / dt;
  }
  return out;
}

// Shrinks an overshoot to the part that is shown, keeping its sign and staying below viewSize
// however far the pointer goes. 100 over in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return FastCast<RectTransform>(transform());
}

void ScrollRect::EnsureClipping() {
  RectTransform* v = viewRect();
  if (v && !v->gameObject()->GetComponent<RectMask2D>()) v->gameObject()->AddComponent<RectMask2D>();
}

void ScrollRect::Start() { EnsureClipping(); }

void ScrollRect::OnEnable() {
  velocity_ = {0, 0};
  dragging_ = false;
  // With no snapshot to compare against, the first LateUpdate records one without raising
  // onValueChanged.
  havePrev_ = false;
  HookScrollbars();
}

void ScrollRect::OnDisable() { UnhookScrollbars(); }

void ScrollRect::HookScrollbars() {
  // Keeps a repeated call from leaving two listeners on the same bar.
  UnhookScrollbars();
  // The listeners look the scroll view up through a Ref and test it, rather than relying on a
  // captured this.
  Ref<ScrollRect> self(this);
  if (Scrollbar* h = horizontalScrollbar.get()) {
    hookedH_ = h;
    hookH_ = h->onValueChanged.AddListener([self](float v) {
      if (ScrollRect* s = self.get(); s && !s->updatingBars_) s->SetHorizontalNormalizedPosition(v);
    });
  }
  if (Scrollbar* v = verticalScrollbar.get()) {
    hookedV_ = v;
    hookV_ = v->onValueChanged.AddListener([self](float value) {
      if (ScrollRect* s = self.get(); s && !s->updatingBars_) s->SetVerticalNormalizedPosition(value);
    });
  }
}

// Works from the bars remembered when hooking, since the public fields may name other bars by now.
void ScrollRect::UnhookScrollbars() {
  if (Scrollbar* h = hookedH_.get()) h->onValueChanged.RemoveListener(hookH_);
  if (Scrollbar* v = hookedV_.get()) v->onValueChanged.RemoveListener(hookV_);
  hookedH_ = nullptr;
  hookedV_ = nullptr;
}

void ScrollRect::UpdateScrollbars() {
  if (hookedH_.get() != horizontalScrollbar.get() || hookedV_.get() != verticalScrollbar.get()) HookScrollbars();
  updatingBars_ = true;
  auto apply = [&](Scrollbar* bar, int axis, ScrollbarVisibility vis) {
    if (!bar) return;
    float view = viewBounds_.size()[axis], whole = contentBounds_.size()[axis];
    bool fits = whole <= view + 0.5f;
    // activeSelf equal to fits means the bar is in the wrong state, so SetActive is called only
    // for a change.
    if (vis == ScrollbarVisibility::AutoHide && bar->gameObject()->activeSelf() == fits) bar->gameObject()->SetActive(!fits);
    // A view of 200 on content of 800 makes the handle a quarter of the track.
    bar->SetSize(whole > 0 ? Mathf::Clamp01(view / whole) : 1.0f);
    // A bar with steps may round this value; without a notification the rounding cannot move the
    // content.
    bar->SetValueWithoutNotify(axis == 0 ? horizontalNormalizedPosition() : verticalNormalizedPosition());
  };
  apply(horizontalScrollbar.get(), 0, horizontalScrollbarVisibility);
  apply(verticalScrollbar.get(), 1, verticalScrollbarVisibility);
  updatingBars_ = false;
}

// Const so that the getters can call it; only the mutable rectangles change. Without a view the
// old bounds stay, and without content the view's own rectangle stands in, which leaves nothing
// out of range.
void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view) return;
  viewBounds_ = view->rect();
  if (!c) {
    contentBounds_ = viewBounds_;
    return;
  }
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  // All four corners count, because content rotated against the view needs its bounding box there.
  for (auto& w : corners) {
    Vector3 l = view->InverseTransformPoint(w);
    lo = glm::min(lo, Vector2(l.x, l.y));
    hi = glm::max(hi, Vector2(l.x, l.y));
  }
  Rect b = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
  // Content smaller than the view counts as filling it, aligned by its pivot.
  Vector2 pivot = c->pivot();
  if (b.width < viewBounds_.width) {
    b.x -= (viewBounds_.width - b.width) * pivot.x;
    b.width = viewBounds_.width;
  }
  // Content 100 high in a view 400 high with pivot 1 has y lowered by 300, so its top edge stays
  // and the box grows downwards; with pivot 0 it grows upwards.
  if (b.height < viewBounds_.height) {
    b.y -= (viewBounds_.height - b.height) * pivot.y;
    b.height = viewBounds_.height;
  }
  contentBounds_ = b;
}

// Gives the correction that closes the gap left after moving the content by delta, or zero if
// there is none. With a view from 0 to 100 and content from -50 to 150, a delta of 70 puts the
// left edge at 20 and returns -20. UpdateBounds makes the content at least as large as the view,
// so an axis has a gap on one side at most.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0, 0);
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min(), mx = contentBounds_.max();
  if (horizontal) {
    mn.x += delta.x;
    mx.x += delta.x;
    if (mn.x > viewBounds_.xMin()) offset.x = viewBounds_.xMin() - mn.x;
    else if (mx.x < viewBounds_.xMax()) offset.x = viewBounds_.xMax() - mx.x;
  }
  if (vertical) {
    mn.y += delta.y;
    mx.y += delta.y;
    if (mx.y < viewBounds_.yMax()) offset.y = viewBounds_.yMax() - mx.y;
    else if (mn.y > viewBounds_.yMin()) offset.y = viewBounds_.yMin() - mn.y;
  }
  return offset;
}

// Anchored positions move in the parent's space, so a displacement in view space goes through
// world space unless the view is the parent.
Vector2 ScrollRect::ViewToContentParent(Vector2 d) const {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view || !c || c->parent() == view) return d;
  Vector3 w = view->TransformVector({d.x, d.y, 0});
  Vector3 l = c->parent() ? c->parent()->InverseTransformVector(w) : w;
  return {l.x, l.y};
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    c->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

float ScrollRect::horizontalNormalizedPosition() const {
  UpdateBounds();
  // Content that fits leaves no hidden length to divide by.
  if (contentBounds_.width <= viewBounds_.width + 0.001f) return viewBounds_.xMin() > contentBounds_.xMin() ? 1.0f : 0.0f;
  return (viewBounds_.xMin() - contentBounds_.xMin()) / (contentBounds_.width - viewBounds_.width);
}

// With a view from 0 to 200, content from -600 to 200 gives 600 / 600 = 1, and content from 0 to
// 800 gives 0. An elastic overshoot takes the result outside 0 to 1.
float ScrollRect::verticalNormalizedPosition() const {
  UpdateBounds();
  if (contentBounds_.height <= viewBounds_.height + 0.001f) return viewBounds_.yMin() > contentBounds_.yMin() ? 1.0f : 0.0f;
  return (viewBounds_.yMin() - contentBounds_.yMin()) / (contentBounds_.height - viewBounds_.height);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedPositionOnAxis(p.x, 0);
  SetNormalizedPositionOnAxis(p.y, 1);
}

// The getters' formula solved for the content's lower edge: value 1 with 600 hidden puts it 600
// below the view's. The value is not clamped, and the position is written directly, so the
// horizontal and vertical switches do not hold it back.
void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  float contentMin = viewBounds_.min()[axis] - value * hidden;
  Vector2 d(0, 0);
  d[axis] = contentMin - contentBounds_.min()[axis];
  Vector2 move = ViewToContentParent(d);
  if (std::fabs(move.x) + std::fabs(move.y) > 0.001f) {
    c->SetAnchoredPosition(c->anchoredPosition() + move);
    // A remaining glide would carry the content away from the place just set.
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  // Pressing catches gliding content even if no drag follows.
  velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content.get()) return;
  UpdateBounds();
  pointerStart_ = {0, 0};
  // From where the finger went down, so the content stays under it through the
  // distance that had to pass before the drag began.
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.pressPosition, e.pressEventCamera(), pointerStart_);
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content.get()) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local)) return;
  UpdateBounds();
  // Measured from the start of the drag, not from the last event, so rounding does not add up and
  // the content meets the pointer again after an overshoot.
  Vector2 pos = contentStart_ + ViewToContentParent(local - pointerStart_);
  // The bounds describe the current position, so the offset is asked for the step from there.
  Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
  pos += offset;
  // The content now sits at the edge; Elastic gives part of the overshoot back, so an offset of
  // -100 in a view of 200 leaves it about 43 past.
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content.get()) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y *= -1;
  if (vertical && !horizontal) {
    // With one axis enabled the stronger wheel direction drives it: (3, -1) becomes (0, 3).
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 pos = content->anchoredPosition() + ViewToContentParent(delta * scrollSensitivity);
  // Elastic content may pass the edge here; LateUpdate draws it back.
  if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->anchoredPosition());
  SetContentAnchoredPosition(pos);
  scrolling_ = true;
  e.Use();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  UpdateBounds();
  Vector2 offset = CalculateOffset({0, 0});
  if (!dragging_ && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0)) && dt > 0) {
    Vector2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      // Outside the range the spring replaces the glide but starts from its velocity, so a throw
      // past the edge slows down smoothly.
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        float smooth = scrolling_ ? elasticity * 3 : elasticity;
        pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, smooth, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // The power makes the decay independent of the frame rate: at 0.135, a velocity of 1000
        // falls to 135 in one second.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
    SetContentAnchoredPosition(pos);
  }
  // Blends in dt * 10 of the latest speed, a fifth at 0.02 seconds and all of it from 0.1, so one
  // uneven frame does not decide the throw. This needs prevPosition_ from the frame before, hence
  // its update at the end.
  if (dragging_ && inertia && dt > 0) {
    Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = velocity_ + (v - velocity_) * Mathf::Clamp01(dt * 10);
  }
  UpdateBounds();
  UpdateScrollbars();
  if (!havePrev_ || viewBounds_ != prevView_ || contentBounds_ != prevContent_ || c->anchoredPosition() != prevPosition_) {
    if (havePrev_) onValueChanged.Invoke(normalizedPosition());
    // Stored after the listeners have run, so content they move through this class is not reported
    // again next frame.
    prevView_ = viewBounds_;
    prevContent_ = contentBounds_;
    havePrev_ = true;
  }
  prevPosition_ = c->anchoredPosition();
  scrolling_ = false;
}

}  // namespace zelv
