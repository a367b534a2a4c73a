#pragma once
// What the last run did with each row, as the list's result column shows it.

#include <wx/string.h>

enum class RowOutcome {
  None,         ///< not part of the last run
  Success,      ///< the program ended with status 0
  Failed,       ///< it ended with another status (or how it ended is unknown: -1)
  Signalled,    ///< a signal ended it
  StartFailed,  ///< it could not be started (also: its folder could not be entered)
  Skipped,      ///< not run: another extension, an output of its own name, or up to date
  Stopped,      ///< ended by Stop while it ran
  NotRun,       ///< never started: the run was stopped before it came to the row
  Running,      ///< its program runs now: a run goes on
  TimedOut,     ///< a step ran longer than the command's time limit and was ended
  Missing,      ///< its file went away while watched (see exec/WatchEngine.h)
};

struct RowResult {
  RowOutcome outcome = RowOutcome::None;
  int code = 0;  ///< the exit status (Failed) or the signal number (Signalled)
  /// For a command of several steps that did not get through: the step it ended at (from 1)
  /// and how many there are; 0 for a command of one step.
  int step = 0, steps = 0;
};

/// "成功", "失敗 %d", "シグナル %d", "起動失敗", "スキップ", "中止", "未実行", "実行中",
/// "時間切れ", "見つからない", or empty for None; a result of one of several steps ends in
/// "（step/steps）" (「失敗 1（2/2）」).
wxString ResultText(const RowResult& result);

/// True for the texts of Failed, Signalled, StartFailed and TimedOut.
bool IsFailureText(const wxString& text);

/// True for Failed, Signalled, StartFailed and TimedOut.
bool IsFailure(const RowResult& result);

/// True when the row's job is not done: a failure, a stop, never started, left running
/// (a window that went during a run), or its file gone.
bool IsUnfinished(const RowResult& result);

/// True when a continued run takes the row: every row but those that succeeded or were
/// skipped (rows without a result too).
bool NeedsRun(const RowResult& result);
