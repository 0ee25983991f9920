#pragma once
// Children in a row, left to right.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace zelv {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  ZELV_COMPONENT(HorizontalLayoutGroup)
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace zelv
