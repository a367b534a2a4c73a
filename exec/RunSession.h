#pragma once
// A run as the window holds it: one exists while a run goes on, and it owns all that the
// run holds — the runner and its programs, the lock on the list, the progress in the
// status bar and the title — and gives all of it back in one place when the run ends.

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/longlong.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/BusyWork.h"
#include "exec/RowPlan.h"
#include "exec/Runner.h"
#include "exec/UnfinishedRecord.h"
#include "filelist/FileExecList.h"

/// Each file's own lines of the last run that took it: its folder, command line, output and
/// end. A full run replaces them all, a continued run those of its rows.
using RowOutputs = std::map<wxString, std::vector<wxString>>;

/// Counts of a finished run.
struct RunSummary {
  int rows = 0, succeeded = 0, failed = 0, skipped = 0;
  int halted = 0;  ///< ended by Stop or never started
  long long elapsedMs = 0;
  bool stopped = false;
  int timedOut = 0;  ///< ended by the time limit (not counted in `failed`)
};

/// The counts of the results of a run's rows (elapsed time and stop left as they are).
RunSummary SummarizeResults(const std::vector<RowResult>& results);

/// "%d 件: 成功 %d，失敗 %d，スキップ %d（%s）", with "，時間切れ %d" after the failures
/// when any row timed out and "，中止 %d" before the time when any row was halted.
wxString SummaryText(const RunSummary& summary);
/// The status bar's text at the end of a run: after a failure or a stop the summary; after
/// any other run `closing` (the recipe's text, given the rows and those skipped) and the
/// summary after it; for a run over no rows `closing` alone.
wxString EndStatusText(const RunSummary& summary,
                       const std::function<wxString(int rows, int skipped)>& closing);
/// An elapsed time as the summary shows it: "3.4秒", "1分12秒", "2時間0分5秒".
wxString ElapsedText(long long ms);
/// The time a run has taken so far, as the status bar shows it meanwhile: whole seconds
/// ("3秒", "1分12秒"), so that it changes once a second.
wxString RunningTimeText(long long ms);

/// The time the rest of a run will take: the mean time of the programs ended so far, for
/// each of the rows left, `jobs` at a time. Nothing until three programs have ended.
std::optional<long long> RemainingMs(int rowsLeft, int programsEnded, long long programMs,
                                     int jobs);
/// "残り約 %s", the time in whole seconds ("残り約 40秒", "残り約 2分5秒").
wxString RemainingText(long long ms);
/// Whether the end of a run that took `elapsedMs` is worth a desktop notice: when it took
/// at least `afterSeconds` (negative: never).
bool WantsEndNotice(long long elapsedMs, int afterSeconds);

class RunSession : public BusyWork {
 public:
  /// Starts a run of `recipe` over the list's rows `rows` (in list order), or over every row
  /// when `rows` is null: the list is locked and the results of the rows run cleared, and
  /// the programs start on the runner's thread. Returns at once.
  /// `record` (may be null) keeps the rows that did not succeed across runs and starts:
  /// they are never skipped as up to date, and the run's results go into it at its end.
  RunSession(wxFrame* frame, FileExecList* list, RunRecipe recipe, ProgramTimings timings,
             const std::vector<long>* rows = nullptr, UnfinishedRecord* record = nullptr);
  /// A run still going is stopped, and its programs ended, before the session goes.
  ~RunSession() override;
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  /// Ends the running programs and starts no further row; the run then ends as usual.
  void RequestStop() override;
  /// Shows what the runner reported: log lines, results (「実行中」 for the rows whose
  /// program started). When the run is over, shows its summary and says it once to a screen
  /// reader, unlocks the list and returns true; the session is then done. Many log lines go
  /// to the pane a piece at a time, one piece a turn of the window's loop. The progress is
  /// shown once a second (ShowProgress), and the list's selection and cursor stay where the
  /// person put them: a screen reader that follows them is not flooded.
  bool Update() override;

  /// At the end of a run that took at least `afterSeconds`, `notice` gets the summary.
  void SetEndNotice(int afterSeconds, std::function<void(const wxString&)> notice) {
    m_noticeAfter = afterSeconds;
    m_notice = std::move(notice);
  }
  /// At the end of the run, the lines of each row run go into `outputs`.
  void KeepRowOutputs(RowOutputs* outputs) { m_outputs = outputs; }

  /// The most log text shown in one turn: the pane takes 1 MB in about 0.2 s.
  static constexpr size_t kCharsPerTurn = 64 * 1024;
  /// The most rows that did not succeed the end of a run selects; with more, only the first
  /// is (the cursor's row). Orca 43 drops a notice that comes with 50 events queued.
  static constexpr size_t kRowsSelectedAtEnd = 20;

 private:
  void ShowProgress(const RunReport& report);
  void Finish(RunReport& report);

  wxFrame* m_frame;
  wxString m_title;  ///< the window's title before the run, which its end gives back
  FileExecList* m_list;
  std::deque<wxString> m_lines;  // taken from the runner, not yet shown
  RunReport m_last;              // the newest progress; its end, once the run is over
  std::function<wxString(int rows, int skipped)> m_closingStatus;
  wxLongLong m_started;
  wxTimer m_tick;                // shows the progress once a second
  int m_shownDone = -1;          // the rows done the title shows
  std::vector<long> m_listRows;  // the list row of each row run
  UnfinishedRecord* m_record;
  int m_jobs = 1;
  int m_noticeAfter = -1;
  RowOutputs* m_outputs = nullptr;
  bool m_allRows = true;
  std::function<void(const wxString&)> m_notice;
  int m_rows = 0;
  bool m_finished = false;
  std::unique_ptr<Runner> m_runner;  // last: it goes first
};

/// The rows a continued run takes: those whose result is not success or skipped.
std::vector<long> RowsToContinue(const FileRows& rows);

/// Logs, for every row a run of `recipe` would take, the folder and the command line it
/// would run (and the lines of the rows it would skip), then "%d 件を実行します．（確認のみ）".
/// Runs nothing and leaves the working folder as it is.
void LogDryRun(wxFrame* frame, const FileRows& rows, const RunRecipe& recipe);
