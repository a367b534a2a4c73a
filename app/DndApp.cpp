#include "app/DndApp.h"

#include <wx/log.h>

#include "core/Constants.h"
#include "app/MainFrame.h"

namespace {
void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg) {
  wxLogWarning(L"内部エラー: %s (%s, %s:%d %s)", msg, cond, file, line, func);
}
}  // namespace

void InstallLoggingAssertHandler() { wxSetAssertHandler(LogAssert); }

ScopedAssertsToLog::ScopedAssertsToLog() : m_previous(wxSetAssertHandler(LogAssert)) {}
ScopedAssertsToLog::~ScopedAssertsToLog() { wxSetAssertHandler(m_previous); }

bool DndApp::OnInit() {
  // The base class's OnInit is not called: Kelvane takes nothing from its command line.
  InstallLoggingAssertHandler();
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
