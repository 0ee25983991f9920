/*
 * Declares a component with public settings and references that may change at any time, and
 * private working state that follows them. Pointer handlers and setters move the content, and
 * LateUpdate turns the outcome into motion, bar updates and events. The normalised getters are
 * const yet measure the bounds anew, so they are current between frames too.
 */
#pragma once
// A scroll view: content larger than its viewport, moved by dragging (with inertia
// and an elastic edge) and by the mouse wheel, clipped to the viewport. Positions
// are also set in code: a normalised position of 1 vertically is the top.
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/core/Event.h"

namespace zelv {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ZELV_COMPONENT(ScrollRect)
  static void Reflect(TypeBuilder<ScrollRect>& t);
  // At an edge, Unrestricted does nothing, Elastic springs back and Clamped stops dead.
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the own rectangle when not set
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Smoothing time of the edge spring in seconds, tripled in a frame with wheel input.
  float elasticity = 0.1f;
  bool inertia = true;
  // Share of the velocity left after one second of gliding; without inertia it has no effect.
  float decelerationRate = 0.135f;
  float scrollSensitivity = 40;  // canvas units per mouse wheel notch
  // AutoHide deactivates the bar's object while the content fits; Permanent leaves its active
  // state alone.
  enum class ScrollbarVisibility { Permanent, AutoHide };
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  // Raised from LateUpdate, so several moves in a frame give one event; a change of size alone
  // raises it too.
  Event<Vector2> onValueChanged;

  RectTransform* viewRect() const;
  Vector2 velocity() const { return velocity_; }
  // In units per second. With inertia off, LateUpdate drops it unless the edge spring is using it.
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 1); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  void UpdateBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  void SetNormalizedPositionOnAxis(float v, int axis);
  void EnsureClipping();
  void UpdateScrollbars();
  void HookScrollbars();
  void UnhookScrollbars();
  Vector2 ViewToContentParent(Vector2 d) const;

  // Both in the view's local space, with the content padded to at least the view's size.
  mutable Rect viewBounds_, contentBounds_;
  Vector2 velocity_{0, 0};
  bool dragging_ = false;
  bool scrolling_ = false;
  // The pointer in view space and the content's anchored position when the drag began; OnDrag
  // works from this pair.
  Vector2 pointerStart_{0, 0};
  Vector2 contentStart_{0, 0};
  Vector2 prevPosition_{0, 0};
  Rect prevView_, prevContent_;
  bool havePrev_ = false;
  // The bars that hold the listeners, which can differ from the public fields until the next
  // LateUpdate.
  Ref<Scrollbar> hookedH_, hookedV_;
  int hookH_ = 0, hookV_ = 0;
  // Set while UpdateScrollbars writes to the bars, so the listeners ignore changes made from
  // there.
  bool updatingBars_ = false;
};

ZELV_ENUM_NAMES(ScrollRect::ScrollbarVisibility, {{"Permanent", ScrollRect::ScrollbarVisibility::Permanent},
                                                  {"AutoHide", ScrollRect::ScrollbarVisibility::AutoHide}})
ZELV_ENUM_NAMES(ScrollRect::MovementType, {{"Unrestricted", ScrollRect::MovementType::Unrestricted}, {"Elastic", ScrollRect::MovementType::Elastic}, {"Clamped", ScrollRect::MovementType::Clamped}})

}  // namespace zelv
