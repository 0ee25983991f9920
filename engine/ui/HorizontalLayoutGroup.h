/*
 * Declares a row layout that adds no state: its four overrides only choose the axis and leave
 * measuring and placing to the shared base class.
 */
#pragma once
// Children in a row, left to right.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace zelv {

template <class T>
class TypeBuilder;

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  ZELV_COMPONENT(HorizontalLayoutGroup)
  static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace zelv
