#pragma once
// The steps every run over the list shares: one guard around the whole run, entering a
// row's folder, and running one command with its messages.

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/longlong.h>
#include <wx/utils.h>

#include <memory>
#include <optional>

#include "core/LogPane.h"
#include "exec/CommandLine.h"
#include "exec/Spawn.h"

/// Held for a whole run: the windows disabled and the busy cursor shown once, and the
/// run's flag set, so that no second command starts while a program runs.
class RunGuard {
 public:
  explicit RunGuard(bool& running);
  ~RunGuard();
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

  /// Lets the window repaint and the log show its new lines (user input waits); at most
  /// every few milliseconds, so that a run of quick programs is not slowed down.
  void Turn();

 private:
  bool& m_running;
  ScopedLogHold m_logHold;  // the log pane gets the run's lines in pieces, at each turn
  wxWindowDisabler m_disabler;
  wxBusyCursor m_busy;
  std::unique_ptr<wxEventLoopBase> m_ownLoop;  // when no loop runs (tests)
  wxLongLong m_lastTurn;
};

/// Makes the row's folder the working folder and logs it; gives the file name, or nothing
/// (logged) when the row is skipped.
std::optional<wxString> EnterRowFolder(wxFrame* frame, const wxString& rowPath);

/// Logs the command line, runs it and waits; `withOutput` gets the result of a program
/// that started. Then its error lines, "終了", and a line for a program that did not
/// start or failed.
void RunAndLog(wxFrame* frame, RunGuard& guard, const CommandLine& cmd,
               const std::function<void(const ProgramResult&)>& withOutput);

/// Every line of the bytes as one log line, verbatim.
void LogLinesOf(wxFrame* frame, const std::string& bytes);
