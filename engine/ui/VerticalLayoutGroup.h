#pragma once
// Children in a column, top to bottom (lists of buttons).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace zelv {

template <class T>
class TypeBuilder;

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  ZELV_COMPONENT(VerticalLayoutGroup)
  static void Reflect(TypeBuilder<VerticalLayoutGroup>& t);
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace zelv
