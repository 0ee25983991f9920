#pragma once
// Clips everything drawn below it to its rectangle (on screen, by its bounding box)
// and keeps pointer hits outside it from reaching the clipped widgets. Scroll views
// put one on their viewport.
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace zelv {

template <class T>
class TypeBuilder;

class RectTransform;

class RectMask2D : public Component {
 public:
  ZELV_COMPONENT(RectMask2D)
  static void Reflect(TypeBuilder<RectMask2D>& t);
  // Canvas units the clip area is shrunk by on each side.
  const RectOffset& padding() const { return padding_; }
  void SetPadding(const RectOffset& p);

  void OnEnable() override;
  void OnDisable() override;

  RectTransform* rectTransform() const;

 private:
  RectOffset padding_;
};

}  // namespace zelv
