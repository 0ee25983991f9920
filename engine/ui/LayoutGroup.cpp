/*
 * Gathers the children that take part in a layout and turns the group's padding and alignment into
 * positions for them. The child list is filled in the horizontal input step, which LayoutRebuilder
 * runs before its vertical pass, so later steps of a rebuild can read the same list.
 */
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
  t.Field("padding", &LayoutGroup::padding_).Field("childAlignment", &LayoutGroup::childAlignment_);
}

RectTransform* LayoutGroup::rectTransform() const { return FastCast<RectTransform>(transform()); }

// Starts from an empty list and keeps sibling order. One enabled component that asks to be ignored
// is enough to leave the child out; a disabled one has no say.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  for (Transform* t : transform()->children()) {
    auto* r = FastCast<RectTransform>(t);
    if (!r || !r->gameObject()->activeInHierarchy()) continue;
    bool ignored = false;
    for (auto& c : r->gameObject()->components()) {
      auto* ig = FastCast<ILayoutIgnorer>(c.get());
      if (ig && c->enabled() && ig->ignoreLayout()) ignored = true;
    }
    if (!ignored) rectChildren_.push_back(r);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment_);
  // The anchor value is read as a 3 by 3 grid, column by remainder and row by division: 5 gives 2
  // * 0.5 = 1 across and 1 * 0.5 = 0.5 down.
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Width 200, padding 10 left and 20 right, children needing 100: the surplus is 200 - 130 = 70,
// and centred children start at 10 + 35 = 45. A negative surplus moves centred or end-aligned
// children back past the leading padding.
float LayoutGroup::GetStartOffset(int axis, float requiredWithoutPadding) const {
  float required = requiredWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
  RectTransform* rt = rectTransform();
  float available = rt ? rt->rect().size()[axis] : 0;
  float surplus = available - required;
  return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  // sizeDelta is the child's real size only while its anchors coincide on this axis.
  SetChildAlongAxis(child, axis, pos, child->sizeDelta()[axis]);
}

void LayoutGroup::OnEnable() { CanvasUpdateRegistry::MarkAll(); }
void LayoutGroup::OnDisable() { CanvasUpdateRegistry::MarkAll(); }

}  // namespace zelv
