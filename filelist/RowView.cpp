#include "filelist/RowView.h"

void RowView::ShowColumn(int col) {
  const long top = TopRow();
  if (top < 0) return;
  const std::optional<wxRect> cell = CellRect(top, col);
  if (!cell) return;
  const int width = VisibleWidth();
  int dx = 0;
  if (cell->GetRight() >= width) dx = cell->GetRight() - width + 1;
  if (cell->x - dx < 0) dx = cell->x;  // wider than the view: its start in view
  if (dx != 0) ScrollSideways(dx);
}
