// GTK runs its message boxes with gtk_dialog_run(), a loop of its own that EndModal cannot
// end; a response ends it. A popup menu's loop ends when the menu hides.
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "app/NativeDialogs.h"
#include "core/GtkLookup.h"

bool EndSystemDialog(wxDialog* dialog) {
  if (!dynamic_cast<wxMessageDialog*>(dialog)) return false;
  static auto* const respond =
      GtkFunction<void(void* gtkDialog, int response)>("gtk_dialog_response");
  constexpr int kGtkResponseCancel = -6;
  if (respond && dialog->GetHandle()) respond(dialog->GetHandle(), kGtkResponseCancel);
  return true;
}

void CloseSystemPopup(wxMenu* menu) {
  static auto* const popdown = GtkFunction<void(void* gtkMenu)>("gtk_menu_popdown");
  if (popdown && menu->m_menu) popdown(menu->m_menu);
}
