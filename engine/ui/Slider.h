#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle and a handle
// and set by pressing or dragging along it (grabbing the handle keeps the grab
// point under the pointer). Optionally whole numbers only.
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/core/Event.h"

namespace zelv {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  ZELV_COMPONENT(Slider)
  static void Reflect(TypeBuilder<Slider>& t);
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  Event<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  float value() const;
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0 at the minimum, 1 at the maximum (0 when they are equal).
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void OnEnable() override;
  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

  // Re-applies the value to the fill and handle (after they were set from data).
  void UpdateVisuals();

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  bool MayDrag(const PointerEventData& e) const;
  void UpdateDrag(const PointerEventData& e, const Camera* cam);
  int axis() const { return (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float minValue_ = 0, maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Vector2 offset_{0, 0};
};

ZELV_ENUM_NAMES(Slider::Direction, {{"LeftToRight", Slider::Direction::LeftToRight}, {"RightToLeft", Slider::Direction::RightToLeft}, {"BottomToTop", Slider::Direction::BottomToTop}, {"TopToBottom", Slider::Direction::TopToBottom}})

}  // namespace zelv
