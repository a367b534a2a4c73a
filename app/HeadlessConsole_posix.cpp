// A run without a window on POSIX systems: file names as the toolkit's start would read
// them, without starting it (GTK needs a display).
#include <wx/strconv.h>
#include <wx/string.h>

#include "app/HeadlessConsole.h"

void PrepareConsoleRun() {
  // As wxGTK's start sets it: UTF-8, each byte that is not UTF-8 kept as itself.
  static wxConvBrokenFileNames names(wxString(wxS("UTF-8")));
  wxConvFileName = &names;
}
