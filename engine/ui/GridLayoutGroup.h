#pragma once
// Children in a grid of equal cells (preview thumbnails), filled row by row or
// column by column from a chosen corner, with a fixed number of columns or rows or
// as many as fit.
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Math.h"
#include "engine/ui/LayoutGroup.h"

namespace zelv {

class GridLayoutGroup : public LayoutGroup {
 public:
  ZELV_COMPONENT(GridLayoutGroup)
  static void Reflect(TypeBuilder<GridLayoutGroup>& t);
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

ZELV_ENUM_NAMES(GridLayoutGroup::Corner, {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft}, {"UpperRight", GridLayoutGroup::Corner::UpperRight}, {"LowerLeft", GridLayoutGroup::Corner::LowerLeft}, {"LowerRight", GridLayoutGroup::Corner::LowerRight}})
ZELV_ENUM_NAMES(GridLayoutGroup::Axis, {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}})
ZELV_ENUM_NAMES(GridLayoutGroup::Constraint, {{"Flexible", GridLayoutGroup::Constraint::Flexible}, {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount}, {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}})

}  // namespace zelv
