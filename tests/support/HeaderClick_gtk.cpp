// GTK: the tree view's header click, as the toolkit sends it for a press on a column title.
#include <wx/dataview.h>

#include "support/GuiSupport.h"

void ClickHeader(FileExecList* list) {
  wxDataViewEvent click(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, list, list->GetColumn(0));
  list->GetEventHandler()->ProcessEvent(click);
}
