/*
 * Carries one run on the window's side, turning what the Runner reports into log lines, row
 * results, progress and a closing summary. The constructor locks the list and starts the Runner,
 * whose callback queues EVT_BUSY_REPORT. Update takes a report, shows its lines a piece at a time,
 * and calls Finish once the run is over and its last line is out. The Runner numbers its rows from
 * 0 in the order of m_listRows, which maps them back to list rows. The free functions work out and
 * word the times and counts.
 */
#include "exec/RunSession.h"

#include <wx/filefn.h>
#include <wx/statusbr.h>
#include <wx/time.h>

#include <algorithm>

#include "core/Constants.h"
#include "core/Messages.h"
#include "core/StatusLine.h"

wxString ElapsedText(long long ms) {
  if (ms < 0) ms = 0;
  // Tenths are cut off, not rounded: 3456 ms gives 34 tenths and reads 3.4秒, and 59999 ms stays at
  // 59.9秒.
  if (ms < 60000) {
    const long long tenths = ms / 100;
    return wxString::Format(L"%lld.%lld秒", tenths / 10, tenths % 10);
  }
  const long long s = ms / 1000;
  if (s < 3600) return wxString::Format(L"%lld分%lld秒", s / 60, s % 60);
  // For 7205000 ms, s is 7205: 7205 / 3600 is 2, 120 % 60 is 0 and 7205 % 60 is 5, so it reads
  // 2時間0分5秒.
  return wxString::Format(L"%lld時間%lld分%lld秒", s / 3600, s / 60 % 60, s % 60);
}

wxString RunningTimeText(long long ms) {
  const long long s = std::max(0LL, ms) / 1000;
  if (s < 60) return wxString::Format(L"%lld秒", s);
  return ElapsedText(s * 1000);
}

std::optional<long long> RemainingMs(int rowsLeft, int programsEnded, long long programMs,
                                     int jobs) {
  if (programsEnded < 3 || rowsLeft <= 0) return std::nullopt;
  const double mean = static_cast<double>(programMs) / programsEnded;
  // No more programs can run at once than there are rows left. Four programs ended in 10000 ms
  // give a mean of 2500 ms; with 10 rows left and 4 jobs that makes 6250 ms, but with 2 rows left
  // the divisor is 2, not 4.
  const int atOnce = std::max(1, std::min(jobs, rowsLeft));
  return static_cast<long long>(mean * rowsLeft / atOnce + 0.5);
}

wxString RemainingText(long long ms) {
  const long long s = (std::max(0LL, ms) + 999) / 1000;  // never "0秒" while rows are left
  if (s < 60) return wxString::Format(L"残り約 %lld秒", s);
  return wxString(L"残り約 ") + ElapsedText(s * 1000);
}

bool WantsEndNotice(long long elapsedMs, int afterSeconds) {
  // The LL factor makes the product long long, so a large number of seconds does not overflow int.
  // Zero seconds accepts every run.
  return afterSeconds >= 0 && elapsedMs >= afterSeconds * 1000LL;
}

RunSummary SummarizeResults(const std::vector<RowResult>& results) {
  RunSummary summary;
  summary.rows = static_cast<int>(results.size());
  for (const RowResult& result : results) {
    if (result.outcome == RowOutcome::Success) ++summary.succeeded;
    // Time-outs are tested first and the failure test hangs on the else, so a row that timed out
    // is counted once, under timedOut.
    if (result.outcome == RowOutcome::TimedOut)
      ++summary.timedOut;
    else if (IsFailure(result))
      ++summary.failed;
    if (result.outcome == RowOutcome::Skipped) ++summary.skipped;
    if (result.outcome == RowOutcome::Stopped || result.outcome == RowOutcome::NotRun)
      ++summary.halted;
  }
  return summary;
}

wxString SummaryText(const RunSummary& r) {
  wxString text = wxString::Format(L"%d 件: 成功 %d，失敗 %d", r.rows, r.succeeded, r.failed);
  if (r.timedOut > 0) text += wxString::Format(L"，時間切れ %d", r.timedOut);
  text += wxString::Format(L"，スキップ %d", r.skipped);
  if (r.halted > 0) text += wxString::Format(L"，中止 %d", r.halted);
  return text + wxString::Format(L"（%s）", ElapsedText(r.elapsedMs));
}

wxString EndStatusText(const RunSummary& summary,
                       const std::function<wxString(int rows, int skipped)>& closing) {
  if (summary.failed > 0 || summary.timedOut > 0 || summary.stopped) return SummaryText(summary);
  const wxString text = closing(summary.rows, summary.skipped);
  if (summary.rows == 0) return text;
  return text + wxS("  ") + SummaryText(summary);
}

RunSession::RunSession(wxFrame* frame, FileExecList* list, RunRecipe recipe, ProgramTimings timings,
                       const std::vector<long>* only, UnfinishedRecord* record)
    : m_frame(frame),
      m_title(frame->GetTitle()),
      m_list(list),
      m_closingStatus(recipe.closingStatus),
      m_record(record) {
  // This must come before the recipe moves into the Runner. Whatever sets the recipe brought
  // along, such as those of a repeated one, are replaced by the record as it stands now.
  if (m_record) {
    recipe.unfinished = m_record->Paths();
    recipe.unfinishedFiles = UnfinishedFiles(recipe.unfinished);
  }
  m_jobs = recipe.jobs;
  m_started = wxGetUTCTimeMillis();
  m_list->SetLocked(true);
  FileRows& rows = m_list->Rows();
  if (only) {
    m_allRows = false;
    // A copy, because the caller's vector may be gone long before the run ends.
    m_listRows = *only;
    std::vector<std::pair<long, RowResult>> cleared;
    for (long row : m_listRows) cleared.emplace_back(row, RowResult{});
    rows.SetRowResults(cleared);
  } else {
    rows.ClearResults();
    m_listRows.resize(static_cast<size_t>(rows.Count()));
    for (long row = 0; row < rows.Count(); ++row) m_listRows[static_cast<size_t>(row)] = row;
  }
  m_rows = static_cast<int>(m_listRows.size());
  std::vector<RunnerRow> runnerRows;
  runnerRows.reserve(m_listRows.size());
  for (long row : m_listRows)
    runnerRows.push_back(RunnerRow{rows.GetRowPath(row), rows.GetRowExtension(row)});
  if (wxStatusBar* bar = m_frame->GetStatusBar()) {
    const int widths[] = {-1, 170, 90};  // the times, the progress bar
    bar->SetFieldsCount(3, widths);
  }
  // The callback only queues an event, which wxQueueEvent allows from another thread; the window's
  // controls are left to the window's own thread.
  m_runner = std::make_unique<Runner>(std::move(runnerRows), std::move(recipe), timings, [frame] {
    wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT));
  });
  ShowProgress(m_last);
  m_tick.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowProgress(m_last); });
  m_tick.Start(1000);
}

RunSession::~RunSession() {
  // The Runner goes before the list is unlocked, so that the rows cannot change while programs
  // still work on them. After Finish the list is already unlocked.
  m_runner.reset();
  if (!m_finished) m_list->SetLocked(false);
}

void RunSession::RequestStop() { m_runner->RequestStop(); }

bool RunSession::Update() {
  if (m_finished) return true;
  // What the runner has is taken once the lines taken before are shown: the runner waits
  // meanwhile, so that a flood of output cannot pile up here.
  if (m_lines.empty() && !m_last.finished) {
    RunReport report = m_runner->Take();
    for (wxString& line : report.lines) m_lines.push_back(std::move(line));
    report.lines.clear();
    // A row that started reads 実行中 until its result comes (in this report or a later one).
    std::vector<std::pair<long, RowResult>> changes;
    // Started rows go in ahead of the results, so for a row that both started and ended within one
    // report the final result comes after 実行中.
    for (long row : report.started) changes.emplace_back(row, RowResult{RowOutcome::Running, 0});
    changes.insert(changes.end(), report.results.begin(), report.results.end());
    // Turns the Runner's row number into the list's: in a run over list rows 4 and 7, Runner row 1
    // is list row 7.
    for (auto& [row, result] : changes) row = m_listRows[static_cast<size_t>(row)];
    m_list->Rows().SetRowResults(changes);
    report.results.clear();
    report.started.clear();
    m_last = std::move(report);
  }
  std::vector<wxString> piece;
  // The limit is tested before a line is added, so a single line longer than kCharsPerTurn still
  // goes out whole and ends the piece. The extra 1 makes empty lines count too.
  for (size_t chars = 0; !m_lines.empty() && chars < kCharsPerTurn; m_lines.pop_front()) {
    chars += m_lines.front().length() + 1;
    piece.push_back(std::move(m_lines.front()));
  }
  if (!piece.empty()) LogLines(m_frame, piece);
  if (!m_lines.empty()) {
    // The rest at the next turn, after whatever else waits.
    wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
    return false;
  }
  // Reached only with no line waiting, so the summary logged by Finish comes after all the output
  // of the programs.
  if (!m_last.finished) return false;
  Finish(m_last);
  return true;
}

void RunSession::ShowProgress(const RunReport& report) {
  const wxString status =
      wxString::Format(wxS("%d/%d %s"), report.done, m_rows, report.currentName);
  auto* line = dynamic_cast<StatusLine*>(m_frame->GetStatusBar());
  // The times and the bar need the three fields set by the constructor; any other status bar gets
  // the plain text.
  if (line && line->GetFieldsCount() > 2) {
    wxString times = RunningTimeText((wxGetUTCTimeMillis() - m_started).GetValue());
    if (const auto left =
            RemainingMs(m_rows - report.done, report.programsEnded, report.programMs, m_jobs))
      times += wxS("  ") + RemainingText(*left);
    line->SetStatusTexts({status, times});
    line->ShowProgress(report.done, m_rows);
  } else {
    ShowStatus(m_frame, status);
  }
  // The title is written only when the count has changed, not at each tick. m_shownDone starts at
  // -1, so 0 done is shown as well.
  if (report.done != m_shownDone) {
    m_frame->SetTitle(wxString::Format(wxS("%s %d/%d"), m_title, report.done, m_rows));
    m_shownDone = report.done;
  }
}

void RunSession::Finish(RunReport& report) {
  // From here on Update returns true at once, and the destructor leaves the list's lock alone.
  m_finished = true;
  const FileRows& rows = m_list->Rows();
  std::vector<RowResult> results;
  results.reserve(m_listRows.size());
  // Results are read back from the list, where Update has put those of all the reports; a report
  // itself holds only the latest batch.
  for (long row : m_listRows) results.push_back(rows.GetRowResult(row));
  RunSummary summary = SummarizeResults(results);
  summary.stopped = report.stopped;
  summary.elapsedMs = (wxGetUTCTimeMillis() - m_started).GetValue();
  if (m_outputs) {
    if (m_allRows) m_outputs->clear();
    // rowLines follows the order of m_listRows. When a path is listed twice, the later row's lines
    // replace the earlier one's.
    for (size_t i = 0; i < m_listRows.size() && i < report.rowLines.size(); ++i)
      (*m_outputs)[rows.GetRowPath(m_listRows[i])] = std::move(report.rowLines[i]);
  }
  if (m_record) {
    for (long row : m_listRows) m_record->Note(rows.GetRowPath(row), rows.GetRowResult(row));
    if (const std::optional<wxString> reason = m_record->Save())
      LogLine(m_frame, wxString::Format(L"%s を保存できませんでした．（%s）", m_record->File(),
                                        *reason));
  }
  if (summary.stopped) LogLine(m_frame, L"中止しました．");
  if (m_rows > 0) LogLine(m_frame, SummaryText(summary));  // an empty list logs nothing

  // The timer stops before the fields and the title are given back; a later tick would write
  // progress over them again.
  m_tick.Stop();
  if (auto* line = dynamic_cast<StatusLine*>(m_frame->GetStatusBar())) line->HideProgress();
  if (wxStatusBar* bar = m_frame->GetStatusBar()) {
    const int widths[] = {-1};
    bar->SetFieldsCount(1, widths);
  }
  m_frame->SetTitle(m_title);
  // The working folder is the last row's, as when each row was entered in turn.
  if (!report.lastFolder.empty()) wxSetWorkingDirectory(report.lastFolder);
  m_list->SetLocked(false);
  // The failed rows selected (after a stop without failures, the rows it halted; only the
  // first when there are many), the first in view; a clean run shows the usual closing text.
  m_list->ClearSelection();
  const auto shown = summary.failed > 0 || summary.timedOut > 0 ? IsFailure : IsUnfinished;
  std::vector<long> failedRows;
  for (long row : m_listRows)
    if (shown(rows.GetRowResult(row))) failedRows.push_back(row);
  // Each row selected is an event of the accessibility bus, and a screen reader drops the
  // summary said after a burst of them: more than a few are left to F8.
  if (failedRows.size() > kRowsSelectedAtEnd) failedRows.resize(1);
  // Up to 20 rows are all selected; with 21 only the first is left in failedRows.
  for (long row : failedRows) m_list->SelectRow(row);
  if (!failedRows.empty()) {
    // The keyboard's cursor on the first, so that Enter opens its output.
    m_list->FocusRow(failedRows.front());
    m_list->EnsureRowVisible(failedRows.front());
    m_list->ShowColumn(kColResult);  // its result, without scrolling sideways by hand
  }
  ShowStatus(m_frame, EndStatusText(summary, m_closingStatus));
  if (m_rows > 0) Announce(m_frame, SummaryText(summary));
  if (m_notice && m_rows > 0 && WantsEndNotice(summary.elapsedMs, m_noticeAfter))
    m_notice(SummaryText(summary));
}

std::vector<long> RowsToContinue(const FileRows& rows) {
  std::vector<long> out;
  for (long row = 0; row < rows.Count(); ++row)
    if (NeedsRun(rows.GetRowResult(row))) out.push_back(row);
  return out;
}

void LogDryRun(wxFrame* frame, const FileRows& rows, const RunRecipe& recipe) {
  int runs = 0;
  std::vector<wxString> lines;
  for (long row = 0; row < rows.Count(); ++row) {
    // Nothing runs in between, so each row is judged by the files as they are now, without the
    // outputs that earlier rows would have made.
    const RowPlan plan =
        PlanRow(rows.GetRowPath(row), rows.GetRowExtension(row), recipe, PlanWording::DryRun);
    lines.insert(lines.end(), plan.lines.begin(), plan.lines.end());
    if (plan.kind == RowPlan::Kind::Run) ++runs;
  }
  LogLines(frame, lines);
  LogAndShow(frame, wxString::Format(L"%d 件を実行します．（確認のみ）", runs));
}
