/*
 * Runs the shared layout routines on axis 0 for the horizontal passes and axis 1 for the vertical
 * ones, with true marking a column; the horizontal calculation first runs LayoutGroup's own step.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/Reflection.h"

namespace zelv {

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& t) { t.Base<HorizontalOrVerticalLayoutGroup>(); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

}  // namespace zelv
