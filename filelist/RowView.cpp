#include "filelist/RowView.h"

#include <algorithm>

void RowView::ShowColumn(int col) {
  const long top = TopRow();
  if (top < 0) return;
  const std::optional<wxRect> cell = CellRect(top, col);
  if (!cell) return;
  const int width = VisibleWidth();
  int dx = 0;
  if (cell->GetRight() >= width) dx = cell->GetRight() - width + 1;
  if (cell->x - dx < 0) dx = cell->x;  // wider than the view: its start in view
  // The rows' start (the leftmost column's) stays in view, or comes back into it.
  int start = cell->x;
  for (int c = 0; c < ColumnCount(); ++c)
    if (const std::optional<wxRect> other = CellRect(top, c)) start = std::min(start, other->x);
  dx = std::min(dx, start);
  if (dx != 0) ScrollSideways(dx);
}
