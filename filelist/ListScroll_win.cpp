/*
 * Hands the pixel distance unchanged to the native list control's own scrolling.
 */
#include <wx/listctrl.h>

#include "filelist/ListScroll.h"

void ScrollListSideways(wxListCtrl* list, int dx) { list->ScrollList(dx, 0); }
