/*
 * Holds a mask's padding and reports to CanvasUpdateRegistry when the mask is switched or its
 * padding changes; no clipping is done here.
 */
#include "engine/ui/RectMask2D.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& t) { t.Field("padding", &RectMask2D::padding_); }

// Equal padding returns early, so setting the same value repeatedly requests no update.
void RectMask2D::SetPadding(const RectOffset& p) {
  if (p.left == padding_.left && p.right == padding_.right && p.top == padding_.top && p.bottom == padding_.bottom) return;
  padding_ = p;
  CanvasUpdateRegistry::MarkOrder();
}

void RectMask2D::OnEnable() { CanvasUpdateRegistry::MarkOrder(); }
void RectMask2D::OnDisable() { CanvasUpdateRegistry::MarkOrder(); }

RectTransform* RectMask2D::rectTransform() const { return FastCast<RectTransform>(transform()); }

}  // namespace zelv
