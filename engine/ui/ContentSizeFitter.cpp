/*
 * Resizes a rectangle, one axis at a time, to the minimum or preferred size LayoutUtility reports
 * for it. Switching the component on or off marks all root canvases for a new layout.
 */
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit_).Field("verticalFit", &ContentSizeFitter::verticalFit_);
}

void ContentSizeFitter::Fit(int axis) {
  auto* rt = FastCast<RectTransform>(transform());
  if (!rt) return;
  FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
  if (mode == FitMode::Unconstrained) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  auto a = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
  // An equal size is not written again, so a settled rectangle gives a repeated layout pass
  // nothing to react to.
  if (rt->rect().size()[axis] != size) rt->SetSizeWithCurrentAnchors(a, size);
}

void ContentSizeFitter::OnEnable() { CanvasUpdateRegistry::MarkAll(); }
void ContentSizeFitter::OnDisable() { CanvasUpdateRegistry::MarkAll(); }

}  // namespace zelv
