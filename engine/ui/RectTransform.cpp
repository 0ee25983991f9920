/*
 * Turns anchors, pivot, anchored position and size difference into a local position and a measured
 * rectangle. The setters keep one order: Reconcile first takes in an outside move of the local
 * position, then the fields change, then ApplySubtree writes the new positions down the tree. The
 * comparison with lastApplied_ is what separates an outside move from the class's own writes, so
 * both must be updated together. A rectangle that measures differently than at its last placing
 * notifies graphics and layouts through RectChanged.
 */
#include "engine/ui/RectTransform.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace zelv {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

RectTransform::RectTransform() = default;

RectTransform* RectTransform::parentRect() const { return FastCast<RectTransform>(parent()); }

Vector2 RectTransform::ParentSize() const {
  RectTransform* p = parentRect();
  return p ? p->rect().size() : Vector2(0, 0);
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return {0, 0};
  const Rect pr = p->rect();
  return AnchorReferenceIn(&pr);
}

Vector2 RectTransform::AnchorReferenceIn(const Rect* pr) const {
  if (!pr) return {0, 0};
  Vector2 lo = pr->min() + pr->size() * anchorMin_;
  Vector2 hi = pr->min() + pr->size() * anchorMax_;
  return lo + (hi - lo) * pivot_;
}

// Measured again through the chain of rectangle parents on each call, so the cost grows with
// depth; placedRect_ is no cache for it.
Rect RectTransform::rect() const {
  RectTransform* p = parentRect();
  if (!p) return RectIn(nullptr);
  const Rect pr = p->rect();
  return RectIn(&pr);
}

// With a parent 200 wide, anchors 0 and 1 and a size difference of -20, the width is 180, and a
// pivot of 0.5 puts the left side at -90. Without a parent rectangle the size difference is the
// size.
Rect RectTransform::RectIn(const Rect* pr) const {
  Vector2 size = sizeDelta_;
  if (pr) size += pr->size() * (anchorMax_ - anchorMin_);
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Const because plain reads such as anchoredPosition() need it too; it writes only mutable fields.
void RectTransform::Reconcile() const {
  Vector3 lp = localPosition();
  Vector2 now(lp.x, lp.y);
  if (!everApplied_) {
    // Nothing of ours has been written yet: the fields are the truth, unless the
    // object was placed by hand before its first update.
    if (now != lastApplied_) anchoredPosition_ = now - AnchorReference();
    lastApplied_ = now;
    lastParent_ = parent();
    return;
  }
  if (parent() != lastParent_) {
    // A new parent. Keeping the world place moved the local position: take the
    // anchored position from it. Otherwise keep the anchored position.
    if (now != lastApplied_) anchoredPosition_ = now - AnchorReference();
    lastParent_ = parent();
    lastApplied_ = now;
    return;
  }
  if (now != lastApplied_) {
    // A drag from the applied x of 10 to 15 adds 5 here. Recording the new place next keeps the
    // same move from being added twice.
    anchoredPosition_ += now - lastApplied_;
    lastApplied_ = now;
  }
}

void RectTransform::Apply() {
  RectTransform* p = parentRect();
  if (!p) {
    ApplyIn(nullptr);
    return;
  }
  const Rect pr = p->rect();
  ApplyIn(&pr);
}

void RectTransform::ApplyIn(const Rect* parentRect) {
  Reconcile();
  Vector2 target = AnchorReferenceIn(parentRect) + anchoredPosition_;
  Vector3 lp = localPosition();
  // Depth stays as it was, since anchors govern only x and y.
  if (lp.x != target.x || lp.y != target.y) SetLocalPosition({target.x, target.y, lp.z});
  lastApplied_ = target;
  lastParent_ = parent();
  everApplied_ = true;
}

void RectTransform::ApplySubtree() {
  RectTransform* p = parentRect();
  if (!p) {
    ApplySubtreeIn(nullptr);
    return;
  }
  const Rect pr = p->rect();
  ApplySubtreeIn(&pr);
}

// Each rectangle is measured once, from its parent's that the walk hands down (placing
// moves nothing's size), instead of each asking its whole chain above again.
void RectTransform::ApplySubtreeIn(const Rect* parentRect) {
  ApplyIn(parentRect);
  const Rect mine = RectIn(parentRect);
  // The rectangle is relative to the pivot, so a mere move compares equal and notifies nobody.
  // placedRect_ starts with a size of -1, so a first placing at an ordinary size counts as a
  // change.
  if (!(mine == placedRect_)) {
    placedRect_ = mine;
    RectChanged();
  }
  for (Transform* c : children()) {
    if (auto* r = FastCast<RectTransform>(c)) r->ApplySubtreeIn(&mine);
  }
}

void RectTransform::ForceUpdateRectTransforms() { ApplySubtree(); }

void RectTransform::RectChanged() {
  GameObject* go = gameObject();
  if (!go) return;
  bool controlled = false;
  for (auto& comp : go->components()) {
    if (auto* g = FastCast<Graphic>(comp.get())) g->SetVerticesDirty();
    if (FastCast<ILayoutController>(comp.get())) controlled = true;
  }
  // The parent's components matter as well, because a controller there places this rectangle.
  if (!controlled && parent()) {
    for (auto& comp : parent()->gameObject()->components()) {
      if (FastCast<ILayoutController>(comp.get())) controlled = true;
    }
  }
  // A layout on it or around it reads the new size; a mask clips with it.
  if (controlled) CanvasUpdateRegistry::MarkLayout(this);
  CanvasUpdateRegistry::MarkOrder();
}

Vector2 RectTransform::anchoredPosition() const {
  Reconcile();
  return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
  Reconcile();
  anchorMin_ = v;
  ApplySubtree();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Reconcile();
  anchorMax_ = v;
  ApplySubtree();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Reconcile();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplySubtree();
}

void RectTransform::SetPivot(Vector2 v) {
  Reconcile();
  pivot_ = v;
  ApplySubtree();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  Reconcile();
  anchoredPosition_ = v;
  ApplySubtree();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  Reconcile();
  sizeDelta_ = v;
  ApplySubtree();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_); }

// Keeps the upper-right corner still. With size 100, pivot 0.5 and d = 10, the size becomes 90 and
// the position moves by 5, so the lower side goes from -50 to -40 and the upper stays at 50.
// offsetMin() has already reconciled, so the fields can be changed directly.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += d * (Vector2(1, 1) - pivot_);
  ApplySubtree();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  // Moving by the pivot's share of the growth leaves the lower-left corner where it was.
  anchoredPosition_ += d * pivot_;
  ApplySubtree();
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
  Rect r = rect();
  c[0] = {r.xMin(), r.yMin(), 0};
  c[1] = {r.xMin(), r.yMax(), 0};
  c[2] = {r.xMax(), r.yMax(), 0};
  c[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
  // Make sure the chain above is placed before reading world values.
  const_cast<RectTransform*>(this)->Apply();
  GetLocalCorners(c);
  const Matrix4x4& m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) c[i] = Vector3(m * Vector4(c[i], 1));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Reconcile();
  Vector2 ps = ParentSize();
  // Inverts the size formula of RectIn: in a parent 400 wide, anchors 0.25 and 0.75 span 200, so a
  // wanted 150 is stored as -50.
  sizeDelta_[i] = size - ps[i] * (anchorMax_[i] - anchorMin_[i]);
  ApplySubtree();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  float a = fromEnd ? 1.0f : 0.0f;
  Reconcile();
  anchorMin_[i] = a;
  anchorMax_[i] = a;
  sizeDelta_[i] = size;
  // From the top or right, positions inside the parent are negative. Top, inset 10, size 40 and
  // pivot 0.5 give -10 - 20 = -30, which puts the upper side at -10.
  anchoredPosition_[i] = fromEnd ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
  ApplySubtree();
}

void RectTransform::StretchToParent() {
  Reconcile();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchoredPosition_ = {0, 0};
  ApplySubtree();
}

void RectTransform::CopyRectFrom(const RectTransform& o) {
  Reconcile();
  anchorMin_ = o.anchorMin_;
  anchorMax_ = o.anchorMax_;
  pivot_ = o.pivot_;
  sizeDelta_ = o.sizeDelta_;
  // Read through the accessor so that an outside move of the other rectangle is taken in before
  // copying.
  anchoredPosition_ = o.anchoredPosition();
  SetLocalRotation(o.localRotation());
  SetLocalScale(o.localScale());
  ApplySubtree();
}

}  // namespace zelv
