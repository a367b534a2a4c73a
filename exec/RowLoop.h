#pragma once
// The one loop over the list's rows that the run command and every conversion use: row by
// row in list order, each row's folder entered, its program started (up to `jobs` at
// once), followed while the window stays usable, stopped on request, and every row's
// result written to the list. Each row's log lines come together and in list order.

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/longlong.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "exec/CommandLine.h"
#include "exec/Spawn.h"
#include "filelist/FileExecList.h"
#include "filelist/RowResults.h"

/// What a run does with one row it takes.
struct RowJob {
  CommandLine cmd;
  /// Standard output into the log (the run command and convert).
  bool logOutput = true;
  /// The file the program's standard output becomes, in the row's folder, when the program
  /// succeeded (jpeg2ps); empty for none.
  wxString outputFile;
  /// The file that, with skipping on, makes the row up to date when it is at least as new
  /// as the row's file; empty: the row is never skipped so.
  wxString upToDateOutput;
};

/// One kind of run over the list.
struct RunRecipe {
  /// Rows of this extension (lower case) only; every row when `anyExtension`.
  wxString extension;
  bool anyExtension = false;
  /// The job for one row, given its file name in its folder (the working folder then). An
  /// empty result skips the row; the recipe has logged why with `log`.
  std::function<std::optional<RowJob>(const wxString& name,
                                      const std::function<void(const wxString&)>& log)>
      jobFor;
  /// The status bar's text after a run in which nothing failed, given the row count.
  std::function<wxString(int rows)> closingStatus;
  int jobs = 1;
  bool skipUpToDate = false;
};

/// Counts of a finished run.
struct RunSummary {
  int rows = 0, succeeded = 0, failed = 0, skipped = 0;
  long long elapsedMs = 0;
  bool stopped = false;
};

/// "%d 件: 成功 %d，失敗 %d，スキップ %d（%s）".
wxString SummaryText(const RunSummary& summary);
/// An elapsed time as the summary shows it: "3.4秒", "1分12秒", "2時間0分5秒".
wxString ElapsedText(long long ms);

/// A run over the list; one exists while the run goes on.
class RowLoop {
 public:
  RowLoop(wxFrame* frame, FileExecList* list, RunRecipe recipe, ProgramTimings timings);
  ~RowLoop();
  RowLoop(const RowLoop&) = delete;
  RowLoop& operator=(const RowLoop&) = delete;

  /// Runs every row and returns when the last one has ended or the run was stopped.
  RunSummary Run();
  /// Ends the running programs and starts no further row (the run then returns).
  void RequestStop() { m_stopRequested = true; }
  bool StopRequested() const { return m_stopRequested; }

 private:
  struct Slot;
  void StartRow(long row);
  void FinishRow(Slot& slot);
  void Turn(bool force);
  /// The results of the rows that ended since the last showing, into the list.
  void ShowResults();
  void ShowProgress();
  void FlushBlocks();

  wxFrame* m_frame;
  FileExecList* m_list;
  RunRecipe m_recipe;
  ProgramTimings m_timings;
  bool m_stopRequested = false;
  bool m_stopSent = false;
  int m_rows = 0;
  int m_done = 0;
  std::vector<RowResult> m_results;
  std::vector<long> m_unshownResults;
  std::vector<std::vector<wxString>> m_blocks;  // each row's log lines, until shown
  std::vector<bool> m_blockDone;
  long m_nextBlock = 0;  // the first row whose lines are not all shown yet
  std::vector<std::unique_ptr<Slot>> m_active;
  wxLongLong m_started;
  wxLongLong m_lastTurn;
  wxLongLong m_lastProgress;
  wxString m_currentName;
  long m_currentRow = -1;
  long m_shownRow = -1;
  std::unique_ptr<wxEventLoopBase> m_ownLoop;  // when no loop runs (tests)
};

/// Logs, for every row a run of `recipe` would take, the folder and the command line it
/// would run (and the lines of the rows it would skip), then "%d 件を実行します．（確認のみ）".
/// Runs nothing and leaves the working folder as it is.
void LogDryRun(wxFrame* frame, FileExecList* list, const RunRecipe& recipe);
