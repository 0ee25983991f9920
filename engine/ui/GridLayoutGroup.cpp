/*
 * Places children in equal cells through passes that build on each other. Widths are requested
 * first, then heights, which in flexible mode depend on the width the rectangle has by then. The
 * horizontal set pass only sizes the children; the vertical one works out the grid and positions
 * them on both axes. The start axis decides whether rows or columns fill first, and the start
 * corner mirrors the cell indexes.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.Base<LayoutGroup>()
      .Field("cellSize", &GridLayoutGroup::cellSize_)
      .Field("spacing", &GridLayoutGroup::spacing_)
      .Field("startCorner", &GridLayoutGroup::startCorner_)
      .Field("startAxis", &GridLayoutGroup::startAxis_)
      .Field("constraint", &GridLayoutGroup::constraint_)
      .Field("constraintCount", &GridLayoutGroup::constraintCount_);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int n = static_cast<int>(rectChildren_.size());
  int count = std::max(1, constraintCount_);
  int minColumns = 1, preferredColumns = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = count;
  } else if (constraint_ == Constraint::FixedRowCount) {
    // Rounds up to the columns that hold n children in the given rows: 7 children in 3 rows need
    // 3. Taking off 0.001 keeps a rounding error just above a whole number from adding a column.
    minColumns = preferredColumns = static_cast<int>(std::ceil(n / static_cast<float>(count) - 0.001f));
  } else {
    minColumns = 1;
    // Prefers a roughly square grid: 10 children ask for 4 columns, though one is enough as a
    // minimum.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  // There is one gap fewer than there are columns, so one spacing is taken back: 3 cells of 100
  // with spacing 10 and no padding give 320.
  auto width = [&](int cols) { return padding_.horizontal() + (cellSize_.x + spacing_.x) * cols - spacing_.x; };
  SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int n = static_cast<int>(rectChildren_.size());
  int count = std::max(1, constraintCount_);
  int minRows = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(count) - 0.001f));
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = count;
  } else {
    float width = rectTransform() ? rectTransform()->rect().width : 0;
    // The added spacing makes up for the gap the last cell does not have: width 320 with cells of
    // 100 and spacing 10 gives 330 / 110, so 3 columns. The 0.001 keeps an exact fit from being
    // rounded down.
    int fit = std::max(1, static_cast<int>(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                      (cellSize_.x + spacing_.x))));
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(fit)));
  }
  float h = padding_.vertical() + (cellSize_.y + spacing_.y) * minRows - spacing_.y;
  SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  // Sizes only; positions need both axes and are set in the vertical pass.
  for (RectTransform* c : rectChildren_) {
    c->SetAnchors({0, 1}, {0, 1});
    c->SetSizeDelta(cellSize_);
  }
}

void GridLayoutGroup::SetLayoutVertical() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  int n = static_cast<int>(rectChildren_.size());
  if (n == 0) return;
  Rect r = rt->rect();
  int count = std::max(1, constraintCount_);
  int cellsX = 1, cellsY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = count;
    cellsY = static_cast<int>(std::ceil(n / static_cast<float>(cellsX) - 0.001f));
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = count;
    cellsX = static_cast<int>(std::ceil(n / static_cast<float>(cellsY) - 0.001f));
  } else {
    cellsX = cellSize_.x + spacing_.x <= 0
                 ? 1
                 : std::max(1, static_cast<int>(std::floor((r.width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                           (cellSize_.x + spacing_.x))));
    cellsY = cellSize_.y + spacing_.y <= 0
                 ? 1
                 : std::max(1, static_cast<int>(std::floor((r.height - padding_.vertical() + spacing_.y + 0.001f) /
                                                           (cellSize_.y + spacing_.y))));
  }
  // Relies on the declared order of Corner: an odd value means right, the upper half means lower,
  // so LowerRight (3) gives 1 and 1.
  int cornerX = static_cast<int>(startCorner_) % 2;
  int cornerY = static_cast<int>(startCorner_) / 2;
  int perMain, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
    perMain = cellsX;
    // Limits the aligned block to cells in use: 2 children in a grid 5 cells wide are aligned as a
    // block of 2.
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMain))));
  } else {
    perMain = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMain))));
  }
  Vector2 required(actualX * cellSize_.x + (actualX - 1) * spacing_.x, actualY * cellSize_.y + (actualY - 1) * spacing_.y);
  Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis_ == Axis::Horizontal) {
      // The start axis runs fastest: with 3 cells per row, index 4 lands in column 1 of row 1.
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // Mirrors inside the used block, so of 3 columns the first becomes the last.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(rectChildren_[i], 0, start.x + (cellSize_.x + spacing_.x) * px, cellSize_.x);
    SetChildAlongAxis(rectChildren_[i], 1, start.y + (cellSize_.y + spacing_.y) * py, cellSize_.y);
  }
}

}  // namespace zelv
