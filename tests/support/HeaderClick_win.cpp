// Windows: the list view's header click, as the toolkit sends it.
#include <wx/listctrl.h>

#include "core/Ids.h"
#include "support/GuiSupport.h"

void ClickHeader(FileExecList* list) {
  wxListEvent click(wxEVT_LIST_COL_CLICK, ID_FILE_LIST);
  click.SetEventObject(list);
  list->GetEventHandler()->ProcessEvent(click);
}
