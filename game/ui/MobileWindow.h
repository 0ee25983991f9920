#pragma once
// The size of a window: a uniform scale (`windowSide`) applied when it is created,
// and, on a screen too small for the window as laid out, a smaller rectangle that
// fits with a margin (its contents scroll), rather than a smaller scale, so that its
// controls keep their size under the finger.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

template <class T>
class TypeBuilder;

class MobileWindow : public Component {
 public:
  ZELV_COMPONENT(MobileWindow)
  static void Reflect(TypeBuilder<MobileWindow>& t);
  float windowSide = 1;
  Ref<RectTransform> currentWindow;
  // Shrink the rectangle to the screen when it does not fit; canvas units kept free.
  bool fitToScreen = true;
  float margin = 12;

  void Awake() override;
  void LateUpdate() override;

 private:
  Vector2 designed_{0, 0};
  Vector2 lastAvailable_{-1, -1};
};

}  // namespace zelv
