#pragma once
// Sizes its own rectangle to what its content asks for (a list's content that grows
// with its items, a label that grows with its text).
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace zelv {

class RectTransform;

class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  ZELV_COMPONENT(ContentSizeFitter)
  static void Reflect(TypeBuilder<ContentSizeFitter>& t);
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Switching it on or off lays the canvases out again.
  void OnEnable() override;
  void OnDisable() override;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

 private:
  void Fit(int axis);
};

ZELV_ENUM_NAMES(ContentSizeFitter::FitMode, {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained}, {"MinSize", ContentSizeFitter::FitMode::MinSize}, {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}})

}  // namespace zelv
