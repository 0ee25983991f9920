#pragma once
// The transform of an interface object: a rectangle placed inside its parent's
// rectangle by anchors (fractions of the parent's size), a pivot (the fraction of
// its own size it turns and scales about), a position of the pivot relative to the
// anchors, and a size difference from the anchors' span. Rotation and scale are the
// ordinary transform's.
//
// Create interface objects with GameObject::CreateWith<RectTransform>(name, parent).
// The local position follows the anchors: when a parent's rectangle changes, the
// children keep their anchored position and move with it. Setting the local position
// directly (dragging a window) moves the anchored position by the same amount.
#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

namespace zelv {

template <class T>
class TypeBuilder;

class RectTransform : public Transform {
 public:
  ZELV_COMPONENT(RectTransform)
  static void Reflect(TypeBuilder<RectTransform>& t);
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform();

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);

  // The lower-left corner relative to the lower-left anchor, and the upper-right
  // corner relative to the upper-right anchor.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in local coordinates: the pivot is at the origin.
  Rect rect() const;
  // Corners in the order lower left, upper left, upper right, lower right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;

  // Sets the size along one axis keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent and places the rectangle `inset` from it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Anchors to the parent's corners with no margins: the rectangle covers the parent.
  void StretchToParent();
  // Takes anchors, pivot, size, position, rotation and scale from another rectangle.
  void CopyRectFrom(const RectTransform& other);

  // The parent's rectangle transform, if the parent is one.
  RectTransform* parentRect() const;
  // Brings the local positions of this rectangle and its descendants up to date with
  // their anchors (done by every setter; needed after fields were set from data).
  void ForceUpdateRectTransforms();

 private:
  void Reconcile() const;
  void Apply();
  void ApplySubtree();
  Vector2 AnchorReference() const;
  // The same, given the parent's rectangle (null: no rectangle parent).
  void ApplyIn(const Rect* parentRect);
  void ApplySubtreeIn(const Rect* parentRect);
  Vector2 AnchorReferenceIn(const Rect* parentRect) const;
  Rect RectIn(const Rect* parentRect) const;
  Vector2 ParentSize() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  // What the last update wrote into the local position, under which parent, so a
  // later outside change of the local position can be told apart.
  mutable Vector2 lastApplied_{0, 0};
  mutable const Transform* lastParent_ = nullptr;
  mutable bool everApplied_ = false;
  // The rectangle as the last placing found it: a change tells the graphics drawn in
  // it and the layouts that read it.
  Rect placedRect_{0, 0, -1, -1};
  void RectChanged();
};

}  // namespace zelv
