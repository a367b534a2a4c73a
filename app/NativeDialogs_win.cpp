// Windows runs message boxes and the file and folder choosers itself (MessageBoxW, the
// common item dialogs); the wx object has no handle to them. They are the enabled dialog
// windows of this thread, and IDCANCEL ends each as its Cancel button or Esc would.
#include <windows.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "app/NativeDialogs.h"

namespace {
BOOL CALLBACK CancelIfDialog(HWND window, LPARAM) {
  wchar_t name[16] = {};
  if (GetClassNameW(window, name, 16) > 0 && wcscmp(name, L"#32770") == 0 &&
      IsWindowVisible(window) && IsWindowEnabled(window))
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}
}  // namespace

bool EndSystemDialog(wxDialog* dialog) {
  if (!dynamic_cast<wxMessageDialogBase*>(dialog) && !dynamic_cast<wxFileDialogBase*>(dialog) &&
      !dynamic_cast<wxDirDialogBase*>(dialog))
    return false;
  EnumThreadWindows(GetCurrentThreadId(), CancelIfDialog, 0);
  return true;
}

void CloseSystemPopup(wxMenu*) { EndMenu(); }
