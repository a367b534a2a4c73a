// GTK runs its message boxes with gtk_dialog_run(), a loop of its own that EndModal cannot
// end; a response ends it. A popup menu's loop ends when the menu hides. GTK's functions are
// looked up in the process, which the toolkit has linked with GTK already (the build needs
// no GTK headers).
#include <dlfcn.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "app/NativeDialogs.h"

bool EndSystemDialog(wxDialog* dialog) {
  if (!dynamic_cast<wxMessageDialog*>(dialog)) return false;
  using Respond = void(void* gtkDialog, int response);
  static auto* const respond = reinterpret_cast<Respond*>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  constexpr int kGtkResponseCancel = -6;
  if (respond && dialog->GetHandle()) respond(dialog->GetHandle(), kGtkResponseCancel);
  return true;
}

void CloseSystemPopup(wxMenu* menu) {
  using Popdown = void(void* gtkMenu);
  static auto* const popdown = reinterpret_cast<Popdown*>(dlsym(RTLD_DEFAULT, "gtk_menu_popdown"));
  if (popdown && menu->m_menu) popdown(menu->m_menu);
}
