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
#include "core/TextUtil.h"
#include "filelist/PathRules.h"

namespace {
/// How long a second start waits, in all, for the running Kelvane to take its paths.
constexpr int kHandOverWaitMs = 3000;
}  // namespace

std::vector<std::string> DndApp::s_arguments;
bool DndApp::s_argumentsGiven = false;

void DndApp::GiveArguments(std::vector<std::string> args) {
  s_arguments = std::move(args);
  s_argumentsGiven = true;
}

bool DndApp::OnInit() {
  // The base class's OnInit is not called: the toolkit's own options are not Kelvane's.
  std::vector<wxString> args;
  for (const std::string& bytes : s_arguments) args.push_back(FromFileNameBytes(bytes));
  if (!s_argumentsGiven)
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  const StartArguments start = ParseStartArguments(args);
  if (const std::optional<int> status = AnswerWithoutWindow(start)) std::exit(*status);
  // A Kelvane already running from this folder (so with this kelvane.ini) takes the paths
  // and comes to the front; one that does not answer in time is left alone.
  // Relative paths are taken in this start's own folder before they travel.
  const wxString cwd = wxGetCwd();
  std::vector<wxString> paths;
  for (const wxString& given : start.paths) paths.push_back(AbsoluteAsGiven(given, cwd));
  const wxString channel = InstanceChannelName(cwd);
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
  if (!start.joblog.empty()) frame->ReadJobLogWhenIdle(AbsoluteAsGiven(start.joblog, cwd));
  frame->Show(true);
  SetTopWindow(frame);
  return true;
}

int DndApp::OnExit() {
  delete wxLog::SetActiveTarget(nullptr);
  return 0;
}
