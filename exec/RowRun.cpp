/*
 * Runs external programs one after another and logs their messages while the window keeps
 * repainting. A RunGuard has to exist before RunAndLog, which hands the guard's Turn to RunProgram
 * so that it is called while the program runs. EnterRowFolder changes the working folder of the
 * whole process, and the folder stays changed afterwards.
 */
#include "exec/RowRun.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/filefn.h>
#include <wx/time.h>

#include "core/Messages.h"
#include "exec/CapturedOutput.h"
#include "filelist/PathRules.h"

RunGuard::RunGuard(bool& running) : m_running(running) {
  m_running = true;
  // YieldFor needs an event loop, so one is created when none is active and an application object
  // exists to supply it.
  if (!wxEventLoopBase::GetActive() && wxTheApp && wxTheApp->GetTraits())
    m_ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
}

RunGuard::~RunGuard() { m_running = false; }

void RunGuard::Turn() {
  const wxLongLong now = wxGetUTCTimeMillis();
  // Turns less than 50 ms after the last one return here, so a frequent caller costs almost
  // nothing.
  if (now - m_lastTurn < 50) return;
  m_lastTurn = now;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (!loop) loop = m_ownLoop.get();
  wxLog::FlushActive();
  if (loop) loop->YieldFor(wxEVT_CATEGORY_UI);
}

std::optional<wxString> EnterRowFolder(wxFrame* frame, const wxString& rowPath) {
  const std::optional<RowPathParts> parts = SplitRowPath(rowPath);
  if (!parts || parts->folder.empty() || !wxSetWorkingDirectory(parts->folder)) {
    LogLine(frame, wxString::Format(L"%s 作業フォルダが見つかりません．スキップします．", rowPath));
    return std::nullopt;
  }
  LogLine(frame, wxString::Format(L"%s に移動しました．", wxGetCwd()));
  return parts->name;
}

void LogLinesOf(wxFrame* frame, const std::string& bytes) {
  for (const std::string& line : SplitOutputLines(bytes)) LogLine(frame, DisplayLine(line));
}

void RunAndLog(wxFrame* frame, RunGuard& guard, const CommandLine& cmd,
               const std::function<void(const ProgramResult&)>& withOutput) {
  LogLine(frame, wxString::Format(L"%s を実行中．．．", cmd.shown));
  guard.Turn();
  const ProgramResult result = RunProgram(cmd.argv, [&guard] { guard.Turn(); });
  // Output of a program that never started is not passed on; one that started and failed still has
  // its output shown.
  if (result.started && withOutput) withOutput(result);
  LogLinesOf(frame, result.err);
  LogLine(frame, L"終了");
  if (!result.started)
    LogLine(frame, L"プログラムを起動できませんでした．");
  else if (result.status != 0)
    LogLine(frame, wxString::Format(L"終了コード %d でエラー終了しました．", result.status));
}
