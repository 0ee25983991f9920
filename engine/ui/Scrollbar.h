#pragma once
// A scroll view's bar: a handle whose length shows how much of the content is in
// view and whose place shows where; dragging the handle scrolls, pressing the track
// beside it moves one page.
#include "engine/core/Event.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace zelv {

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  ZELV_COMPONENT(Scrollbar)
  static void Reflect(TypeBuilder<Scrollbar>& t);
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  int numberOfSteps = 0;  // 0: any value; otherwise the value snaps to that many steps
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The handle's share of the track, 0 to 1.
  float size() const { return size_; }
  void SetSize(float s);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  void UpdateVisuals();

 private:
  void Set(float v, bool notify);
  int axis() const { return (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  RectTransform* container() const;
  bool MayDrag(const PointerEventData& e) const;
  void DragTo(Vector2 screen, const Camera* cam);

  float value_ = 0;
  float size_ = 0.2f;
  Vector2 offset_{0, 0};
};

ZELV_ENUM_NAMES(Scrollbar::Direction, {{"LeftToRight", Scrollbar::Direction::LeftToRight},
                                       {"RightToLeft", Scrollbar::Direction::RightToLeft},
                                       {"BottomToTop", Scrollbar::Direction::BottomToTop},
                                       {"TopToBottom", Scrollbar::Direction::TopToBottom}})

}  // namespace zelv
