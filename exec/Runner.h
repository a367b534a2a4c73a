#pragma once
// The programs of a run, followed on a thread of their own: row by row in list order,
// each row's plan made when its turn comes, its program started in its folder (up to
// `jobs` at once), its output captured, stopped on request. What happens reaches the
// window as reports it takes when told to; the runner never touches a window. Each row's
// log lines come together and in list order.

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/Mailbox.h"
#include "exec/RowPlan.h"
#include "exec/Spawn.h"
#include "filelist/RowResults.h"

/// A row as the run takes it, copied from the list when the run starts.
struct RunnerRow {
  wxString path;
  wxString extension;  ///< small letters
};

/// When a row's program started (seconds since 1970) and how long it ran (seconds); a row
/// that ran no program started and ended at once.
struct RowTime {
  long row = 0;
  double start = 0;
  double seconds = 0;
};

/// What the runner has to tell since the last report.
struct RunReport {
  /// Log lines, in list order.
  std::vector<wxString> lines;
  /// The rows that have ended, with their results.
  std::vector<std::pair<long, RowResult>> results;
  /// The rows whose program started since the last report (those that ended meanwhile
  /// too: their results come in `results`).
  std::vector<long> started;
  /// The times of the rows in `results` (a joblog's Starttime and JobRuntime).
  std::vector<RowTime> times;
  /// Rows ended so far, and the row started last (-1 before the first) and its file name.
  int done = 0;
  long currentRow = -1;
  wxString currentName;
  /// Programs ended so far and the time they took together, for an estimate of the rest.
  int programsEnded = 0;
  long long programMs = 0;
  /// The run is over: no program of it runs any more and nothing more will be reported.
  /// It comes with the last lines and results, in the same report.
  bool finished = false;
  /// Set with `finished`: whether it was stopped, and the folder of the last row whose
  /// folder was entered (empty when none was).
  bool stopped = false;
  wxString lastFolder;
  /// Set with `finished`: each row's own lines (its folder, command, output and end), in
  /// the order of the rows; bounded as RowOutputLimits say.
  std::vector<std::vector<wxString>> rowLines;
};

/// What the first row of a run whose program is not there adds to its line: that the
/// program was not found and where it is set (once per run).
wxString MissingProgramHint(const wxString& program);

/// The one log line for the processes a tool left that could not be ended: the first
/// NamedLines::kMaxNamed named (process id, name and, where the system refused the signal,
/// why), then the count of the rest. Empty when there are none.
wxString UnendedText(const std::vector<UnendedProcess>& unended);

/// How much of each row's lines a run keeps for showing one row's output afterwards.
struct RowOutputLimits {
  static constexpr size_t kCharsPerRow = 256 * 1024;
  static constexpr size_t kCharsPerRun = 16 * 1024 * 1024;
  size_t perRow = kCharsPerRow;
  size_t perRun = kCharsPerRun;
};

class Runner {
 public:
  /// Starts the thread. `notify` is called on the runner's thread whenever a report waits
  /// to be taken and the last one was taken; it must only post an event. `limits` bound
  /// the rows' own lines kept for the end.
  Runner(std::vector<RunnerRow> rows, RunRecipe recipe, ProgramTimings timings,
         std::function<void()> notify, RowOutputLimits limits = RowOutputLimits{});
  /// Stops a run still going and waits until its programs have ended.
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  /// Ends the running programs and starts no further row; the run then finishes.
  void RequestStop();
  /// What has happened since the last call.
  RunReport Take();

  /// The most text the reports may hold before the runner waits for the window to take
  /// them (characters): a flood of output cannot grow memory while the window is busy.
  static constexpr size_t kMaxPendingChars = 4u << 20;

 private:
  struct Slot;
  void Main();
  void StartRow(long row);
  /// Starts the slot's current step.
  void StartStep(Slot& slot);
  /// Takes the end of the slot's step: starts the next step after a success, else ends the
  /// row. True when the row has ended.
  bool FinishStep(Slot& slot);
  /// Ends the steps that have run longer than the recipe's time limit, as Stop ends them.
  void EndOverdueSteps();
  void Log(long row, const wxString& text);
  void Log(long row, const std::vector<wxString>& lines);
  /// Keeps a copy of a row's line for the row's own output, within the limits.
  void KeepRowLine(long row, const wxString& text);
  void EndRow(long row, const RowResult& result);
  /// Moves the lines that are due into the report.
  void FlushBlocks();
  /// Hands the report over when something waits and the window has taken the last one,
  /// at most every 100 ms unless `now`; waits while the report is full.
  void Publish(bool now);
  bool Stopping() const { return m_stopRequested; }

  std::vector<RunnerRow> m_rows;
  RunRecipe m_recipe;
  ProgramTimings m_timings;
  std::function<void()> m_notify;

  // The runner's own state, touched by its thread only.
  std::vector<std::vector<wxString>> m_blocks;  // each row's log lines, until due
  std::vector<bool> m_blockDone;
  long m_nextBlock = 0;  // the first row whose lines are not all due yet
  std::vector<std::unique_ptr<Slot>> m_active;
  std::vector<std::pair<long, RowResult>> m_results;  // ended since the last hand-over
  std::vector<long> m_started;                        // started since the last hand-over
  std::vector<RowTime> m_times;                       // of the rows ended since then
  std::vector<wxString> m_due;                        // lines due since the last hand-over
  size_t m_dueChars = 0;
  RowOutputLimits m_limits;
  std::vector<std::vector<wxString>> m_rowLines;  // each row's lines, kept for the end
  std::vector<size_t> m_rowChars;
  size_t m_keptChars = 0;
  int m_done = 0;
  int m_programsEnded = 0;
  // The log has said once in this run that the program is missing and where it is set.
  bool m_toldMissing = false;
  long long m_programMs = 0;
  long m_currentRow = -1;
  wxString m_currentName;
  wxString m_lastFolder;
  std::chrono::steady_clock::time_point m_lastPost;

  // What waits for the window, and whether it holds news of the progress.
  struct Pending {
    RunReport report;
    bool progressed = false;
  };
  /// Fills the report with what is due and the progress.
  void FillReport(Pending& pending);
  std::atomic<bool> m_stopRequested{false};
  Mailbox<Pending> m_mailbox;
  RunReport m_shownProgress;  // the window's side: the last progress taken

  std::thread m_thread;  // last: it starts once everything above exists
};
