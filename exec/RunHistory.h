#pragma once
// What the main window remembers of its runs: the last run's command and recipe (which a
// continued run repeats), the record of the rows that did not succeed (kept beside
// kelvane.ini across starts), each row's own lines of the last run that took it, and the
// window that shows them.

#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <optional>
#include <vector>

#include "exec/RowOutputView.h"
#include "exec/RunSession.h"
#include "exec/UnfinishedRecord.h"

class RunHistory {
 public:
  /// Reads the record of unfinished rows from `startFolder`.
  explicit RunHistory(const wxString& startFolder);

  /// Starts a run of `recipe` over the list's rows (or over `rows` only) that the command
  /// `command` made: it becomes the last run, and its end goes into the record and the
  /// rows' own lines. Returns at once; the session owns the run.
  std::unique_ptr<RunSession> StartRun(wxFrame* frame, FileExecList* list, int command,
                                       RunRecipe recipe, ProgramTimings timings,
                                       const std::vector<long>* rows = nullptr);

  /// The command of the last run, and its recipe.
  std::optional<int> LastCommand() const;
  const RunRecipe* LastRecipe() const { return m_last ? &m_last->recipe : nullptr; }

  /// Shows the own lines of `path` of the last run that took it in the output window (made
  /// the first time, beside `parent`).
  void ShowOutput(wxWindow* parent, const wxString& path);
  /// The output window, once one was shown.
  RowOutputView* OutputView() const { return m_outputView; }

 private:
  struct LastRun {
    int command;
    RunRecipe recipe;
  };
  std::optional<LastRun> m_last;
  UnfinishedRecord m_unfinished;
  RowOutputs m_rowOutputs;
  wxWeakRef<RowOutputView> m_outputView;
};
