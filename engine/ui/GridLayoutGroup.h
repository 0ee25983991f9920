/*
 * Declares a layout group whose settings change through ChangeLayout and are turned by four
 * overrides into requested sizes and then child positions. The vertical steps build on the
 * horizontal ones, so horizontal has to run first. In flexible mode the final number of cells
 * comes from the size of the rectangle, while the fixed modes take one direction from the
 * constraint count and derive the other from the number of children.
 */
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
  // The order is part of the layout arithmetic, which takes the value modulo 2 as right and
  // divided by 2 as lower. Moving an entry would change the corner that children start from.
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  const Vector2& cellSize() const { return cellSize_; }
  void SetCellSize(const Vector2& v) { ChangeLayout(cellSize_, v); }
  const Vector2& spacing() const { return spacing_; }
  void SetSpacing(const Vector2& v) { ChangeLayout(spacing_, v); }
  Corner startCorner() const { return startCorner_; }
  void SetStartCorner(Corner v) { ChangeLayout(startCorner_, v); }
  Axis startAxis() const { return startAxis_; }
  void SetStartAxis(Axis v) { ChangeLayout(startAxis_, v); }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint v) { ChangeLayout(constraint_, v); }
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int v) { ChangeLayout(constraintCount_, v); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  // Read for the two fixed constraints; the layout raises anything below 1 to 1, so it can divide
  // by it.
  int constraintCount_ = 2;
};

ZELV_ENUM_NAMES(GridLayoutGroup::Corner, {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft}, {"UpperRight", GridLayoutGroup::Corner::UpperRight}, {"LowerLeft", GridLayoutGroup::Corner::LowerLeft}, {"LowerRight", GridLayoutGroup::Corner::LowerRight}})
ZELV_ENUM_NAMES(GridLayoutGroup::Axis, {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}})
ZELV_ENUM_NAMES(GridLayoutGroup::Constraint, {{"Flexible", GridLayoutGroup::Constraint::Flexible}, {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount}, {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}})

}  // namespace zelv
