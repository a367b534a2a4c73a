#include <wx/listctrl.h>

#include "filelist/ListScroll.h"

void ScrollListSideways(wxListCtrl* list, int dx) {
  int unitX = 0, unitY = 0;
  list->GetScrollPixelsPerUnit(&unitX, &unitY);
  if (unitX <= 0) return;
  int x = 0, y = 0;
  list->GetViewStart(&x, &y);
  // Whole units, rounded away from the start so that the far edge comes into view.
  const int units = dx >= 0 ? (dx + unitX - 1) / unitX : -((-dx + unitX - 1) / unitX);
  list->Scroll(x + units, -1);
}
