#include "app/DndApp.h"

#include <wx/log.h>

#include "app/MainFrame.h"
#include "app/UiLocale.h"
#include "core/AssertLog.h"
#include "core/Constants.h"

bool DndApp::OnInit() {
  // The base class's OnInit is not called: Kelvane takes nothing from its command line.
  InstallLoggingAssertHandler();
  UseDesktopLanguage();
  // Messages from before and after the main window go to standard error, never to a box.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  auto* frame =
      new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570), wxDEFAULT_FRAME_STYLE);
  frame->Show(true);
  SetTopWindow(frame);
  return true;
}

int DndApp::OnExit() {
  delete wxLog::SetActiveTarget(nullptr);
  return 0;
}
