#include "app/DndApp.h"

#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/MainFrame.h"
#include "app/StartArguments.h"
#include "app/UiLocale.h"
#include "core/AssertLog.h"
#include "core/Constants.h"

namespace {
void Print(FILE* stream, const wxString& text) {
  const wxScopedCharBuffer bytes = text.utf8_str();
  fwrite(bytes.data(), 1, bytes.length(), stream);
  fflush(stream);
}
}  // namespace

bool DndApp::OnInit() {
  // The base class's OnInit is not called: the toolkit's own options are not Kelvane's.
  std::vector<wxString> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  const StartArguments start = ParseStartArguments(args);
  switch (start.action) {
    case StartArguments::Action::Start:
      break;
    case StartArguments::Action::Help:
    case StartArguments::Action::Version:
      Print(stdout, start.text);
      std::exit(0);
    case StartArguments::Action::Refuse:
      Print(stderr, start.text);
      std::exit(2);
  }
  InstallLoggingAssertHandler();
  UseDesktopLanguage();
  // Messages from before and after the main window go to standard error, never to a box.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  auto* frame =
      new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570), wxDEFAULT_FRAME_STYLE);
  frame->Show(true);
  SetTopWindow(frame);
  frame->AddStartPaths(start.paths);
  return true;
}

int DndApp::OnExit() {
  delete wxLog::SetActiveTarget(nullptr);
  return 0;
}
