#pragma once
// Sizes its own rectangle to what its content asks for (a list's content that grows
// with its items, a label that grows with its text).
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Component.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutInterfaces.h"

namespace zelv {

class RectTransform;

class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  ZELV_COMPONENT(ContentSizeFitter)
  static void Reflect(TypeBuilder<ContentSizeFitter>& t);
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit() const { return horizontalFit_; }
  void SetHorizontalFit(FitMode v) { ChangeLayout(horizontalFit_, v); }
  FitMode verticalFit() const { return verticalFit_; }
  void SetVerticalFit(FitMode v) { ChangeLayout(verticalFit_, v); }

  // Switching it on or off lays the canvases out again.
  void OnEnable() override;
  void OnDisable() override;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

 private:
  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
  // A change lays the canvas out again.
  template <class M>
  void ChangeLayout(M& field, const M& v) {
    if (field == v) return;
    field = v;
    CanvasUpdateRegistry::MarkLayout(transform());
  }
  void Fit(int axis);
};

ZELV_ENUM_NAMES(ContentSizeFitter::FitMode, {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained}, {"MinSize", ContentSizeFitter::FitMode::MinSize}, {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}})

}  // namespace zelv
