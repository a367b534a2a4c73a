#include "app/DndApp.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/InstanceChannel.h"
#include "app/MainFrame.h"
#include "app/StartArguments.h"
#include "app/UiLocale.h"
#include "core/AssertLog.h"
#include "core/Constants.h"

namespace {
/// How long a second start waits, in all, for the running Kelvane to take its paths.
constexpr int kHandOverWaitMs = 3000;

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
  // A Kelvane already running from this folder (so with this kelvane.ini) takes the paths
  // and comes to the front; one that does not answer in time is left alone.
  std::vector<wxString> paths;
  for (const wxString& given : start.paths) {
    wxFileName name(given);
    name.MakeAbsolute();
    paths.push_back(name.GetFullPath());
  }
  const wxString channel = InstanceChannelName(wxGetCwd());
  if (HandOverPaths(channel, paths, kHandOverWaitMs)) std::exit(0);

  InstallLoggingAssertHandler();
  UseDesktopLanguage();
  // Messages from before and after the main window go to standard error, never to a box.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  auto* frame =
      new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570), wxDEFAULT_FRAME_STYLE);
  // Listening before the window shows: a later start that comes while it appears hands its
  // paths to this window instead of opening a second one on the same kelvane.ini.
  frame->ListenForLaterStarts(channel);
  frame->AddStartPaths(start.paths);
  frame->Show(true);
  SetTopWindow(frame);
  return true;
}

int DndApp::OnExit() {
  delete wxLog::SetActiveTarget(nullptr);
  return 0;
}
