#pragma once
// Children in a column, top to bottom (lists of buttons).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace zelv {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  ZELV_COMPONENT(VerticalLayoutGroup)
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace zelv
