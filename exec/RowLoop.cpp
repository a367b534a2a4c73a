/*
 * Runs programs for the list's rows and keeps log, list and window in step meanwhile. Run starts
 * rows in order through StartRow until the job limit is reached, polls the active slots and hands
 * each ended one to FinishRow; in between, Turn lets the window handle its events, and a stop
 * request can come in there. Both row methods record a result, mark the row's log block done and
 * call FlushBlocks, which shows the blocks strictly in row order. LogDryRun walks through the same
 * checks but starts nothing.
 */
#include "exec/RowLoop.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/statusbr.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <filesystem>
#include <memory>

#include "core/Constants.h"
#include "core/LogPane.h"
#include "core/Messages.h"
#include "core/SafeSave.h"
#include "core/TextUtil.h"
#include "exec/CapturedOutput.h"
#include "filelist/PathRules.h"

namespace {
wxString OtherExtensionText(const wxString& extension) {
  return wxString::Format(L"ファイルの拡張子(%s)が異なります．スキップします．", extension);
}

wxString NoFolderText(const wxString& rowPath) {
  return wxString::Format(L"%s 作業フォルダが見つかりません．スキップします．", rowPath);
}

wxString UpToDateText(const wxString& output) {
  return wxString::Format(L"%s は最新です．スキップします．", output);
}

// A path that cannot be split is shown whole, so the progress line still names something.
wxString FileNameOf(const wxString& rowPath) {
  const std::optional<RowPathParts> parts = SplitRowPath(rowPath);
  return parts ? parts->name : rowPath;
}

// The output is up to date when it exists and is not older than the input.
bool IsUpToDate(const wxString& input, const wxString& output) {
  if (!wxFileName::FileExists(output) || !wxFileName::FileExists(input)) return false;
  const wxDateTime in = wxFileName(input).GetModificationTime();
  const wxDateTime out = wxFileName(output).GetModificationTime();
  // Equal times count as up to date; a time that cannot be read makes the row run.
  return in.IsValid() && out.IsValid() && !out.IsEarlierThan(in);
}

// A root folder already ends with the separator: "/" and "a.eps" must give "/a.eps", not
// "//a.eps".
wxString InFolder(const wxString& folder, const wxString& name) {
  return folder.EndsWith(wxFILE_SEP_PATH) ? folder + name : folder + wxFILE_SEP_PATH + name;
}
}  // namespace

wxString ElapsedText(long long ms) {
  // The times come from the wall clock, which may be set back during a run, so a negative span
  // becomes 0.
  if (ms < 0) ms = 0;
  if (ms < 60000) {
    // Cut, not rounded: 59999 ms gives 599 tenths and shows as 59.9秒, so "60.0秒" never appears;
    // 3725000 ms gives 1時間2分5秒.
    const long long tenths = ms / 100;
    return wxString::Format(L"%lld.%lld秒", tenths / 10, tenths % 10);
  }
  const long long s = ms / 1000;
  if (s < 3600) return wxString::Format(L"%lld分%lld秒", s / 60, s % 60);
  return wxString::Format(L"%lld時間%lld分%lld秒", s / 3600, s / 60 % 60, s % 60);
}

wxString SummaryText(const RunSummary& r) {
  return wxString::Format(L"%d 件: 成功 %d，失敗 %d，スキップ %d（%s）", r.rows, r.succeeded,
                          r.failed, r.skipped, ElapsedText(r.elapsedMs));
}

// One started row. The program's output callbacks hold a plain pointer to its Slot, so a Slot must
// stay at its address until the program is gone. `program` is declared last and therefore
// destroyed first, before the captures those callbacks write to.
struct RowLoop::Slot {
  long row = 0;
  RowJob job;
  wxString folder;
  BoundedCapture out, err;
  std::unique_ptr<OutputFileCapture> file;
  std::unique_ptr<RunningProgram> program;
};

RowLoop::RowLoop(wxFrame* frame, FileExecList* list, RunRecipe recipe, ProgramTimings timings)
    : m_frame(frame), m_list(list), m_recipe(std::move(recipe)), m_timings(timings) {}

// Defined here because destroying m_active needs the complete Slot, which the header only
// declares.
RowLoop::~RowLoop() = default;

// Shows the lines of row m_nextBlock and moves on while rows are done, stopping at the first
// unfinished one after showing what it has so far. If rows 1 and 2 end while row 0 still runs,
// their lines wait; when row 0 ends, one call shows all three blocks.
void RowLoop::FlushBlocks() {
  while (m_nextBlock < static_cast<long>(m_blocks.size())) {
    std::vector<wxString>& lines = m_blocks[m_nextBlock];
    LogLines(m_frame, lines);
    lines.clear();
    lines.shrink_to_fit();
    if (!m_blockDone[m_nextBlock]) return;
    ++m_nextBlock;
  }
}

// Shown at each turn rather than for each row: every change of the window costs a round
// trip to the display, which would make a run of quick programs slow.
void RowLoop::ShowResults() {
  for (long row : m_unshownResults) m_list->SetRowResult(row, ResultText(m_results[row]));
  m_unshownResults.clear();
}

void RowLoop::ShowProgress() {
  // The selection is touched only when the current row has changed, so a long-running row does not
  // undo a selection made by hand at each showing.
  if (m_currentRow != m_shownRow && m_currentRow >= 0) {
    if (m_shownRow >= 0) m_list->SetItemState(m_shownRow, 0, wxLIST_STATE_SELECTED);
    m_list->SetItemState(m_currentRow, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(m_currentRow);
    m_shownRow = m_currentRow;
  }
  ShowStatus(m_frame, wxString::Format(wxS("%d/%d %s"), m_done, m_rows, m_currentName));
  // The second field exists only while Run has split the status bar in two.
  if (wxStatusBar* bar = m_frame->GetStatusBar(); bar && bar->GetFieldsCount() > 1)
    bar->SetStatusText(ElapsedText((wxGetUTCTimeMillis() - m_started).GetValue()), 1);
  m_frame->SetTitle(wxString::Format(wxS("%s %d/%d"), kAppName, m_done, m_rows));
}

// The window's turn: at most every 100 ms, so that it answers a key or a repaint at once
// for a person while a run of quick programs is not slowed down.
void RowLoop::Turn(bool force) {
  const wxLongLong now = wxGetUTCTimeMillis();
  if (!force && now - m_lastTurn < 100) return;
  m_lastTurn = now;
  // The progress is shown less often than the loop turns: each showing costs repaints.
  if (force || now - m_lastProgress >= 200) {
    m_lastProgress = now;
    ShowResults();
    ShowProgress();
  }
  wxLog::FlushActive();
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  // Without a running event loop the loop made by Run is used, so events are still handled.
  if (!loop) loop = m_ownLoop.get();
  if (loop) loop->YieldFor(wxEVT_CATEGORY_ALL);
}

void RowLoop::StartRow(long row) {
  const wxString path = m_list->GetRowPath(row);
  // Rows must be started in the order 0, 1, 2 and so on: the block appended here is reached later
  // as m_blocks[row].
  m_blocks.emplace_back();
  m_blockDone.push_back(false);
  const auto log = [this, row](const wxString& text) {
    // The row whose turn it is writes straight to the log; a later row's lines wait in its block
    // until FlushBlocks reaches it.
    if (row == m_nextBlock)
      LogLine(m_frame, text);
    else
      m_blocks[row].push_back(text);
  };
  // Ends a row that starts no program, with the same bookkeeping as the end of FinishRow. The
  // block must be marked done before FlushBlocks runs, or the log would stay stuck at this row.
  const auto finish = [&](RowOutcome outcome) {
    m_results[row] = RowResult{outcome, 0};
    m_unshownResults.push_back(row);
    m_blockDone[row] = true;
    ++m_done;
    FlushBlocks();
  };
  m_currentRow = row;
  m_currentName = FileNameOf(path);

  const wxString extension = m_list->GetRowExtension(row);
  if (!m_recipe.anyExtension && extension != m_recipe.extension) {
    log(OtherExtensionText(extension));
    return finish(RowOutcome::Skipped);
  }
  const std::optional<RowPathParts> parts = SplitRowPath(path);
  // This moves the whole process into the row's folder, and the next StartRow may move it again
  // while this row's program still runs.
  if (!parts || parts->folder.empty() || !wxSetWorkingDirectory(parts->folder)) {
    log(NoFolderText(path));
    return finish(RowOutcome::StartFailed);
  }
  auto slot = std::make_unique<Slot>();
  slot->row = row;
  // Kept as an absolute path because FinishRow writes the output file later, when the working
  // folder may belong to another row.
  slot->folder = wxGetCwd();
  log(wxString::Format(L"%s に移動しました．", slot->folder));
  std::optional<RowJob> job = m_recipe.jobFor(parts->name, log);
  if (!job) return finish(RowOutcome::Skipped);
  if (m_recipe.skipUpToDate && !job->upToDateOutput.empty() &&
      IsUpToDate(InFolder(slot->folder, parts->name),
                 InFolder(slot->folder, job->upToDateOutput))) {
    log(UpToDateText(job->upToDateOutput));
    return finish(RowOutcome::Skipped);
  }
  log(wxString::Format(L"%s を実行中．．．", job->cmd.shown));
  slot->job = std::move(*job);
  // Stays valid when the unique_ptr is moved into m_active: only the pointer moves, not the Slot.
  Slot* s = slot.get();
  OutputSink out;
  // An output file takes precedence over logging standard output; with neither, `out` stays an
  // empty function. Standard error is captured in every case.
  if (!s->job.outputFile.empty()) {
    s->file = std::make_unique<OutputFileCapture>();
    out = [s](const char* data, size_t n) { s->file->Append(data, n); };
  } else if (s->job.logOutput) {
    out = [s](const char* data, size_t n) { s->out.Append(data, n); };
  }
  s->program = std::make_unique<RunningProgram>(
      s->job.cmd.argv, out, [s](const char* data, size_t n) { s->err.Append(data, n); }, m_timings);
  m_active.push_back(std::move(slot));
}

// Called once for each slot, after its program's Service has returned true and before the slot is
// erased. It logs the output and the ending, then derives the row's result from the program's end.
void RowLoop::FinishRow(Slot& slot) {
  const long row = slot.row;
  const auto log = [this, row](const wxString& text) {
    if (row == m_nextBlock)
      LogLine(m_frame, text);
    else
      m_blocks[row].push_back(text);
  };
  const ProgramEnd end = slot.program->End();
  RowResult result;
  if (!end.started) {
    log(DisplayLine(slot.program->StartError()));
  } else {
    // The target is replaced only after a successful run that wrote something, so a failed program
    // leaves an earlier output file as it was.
    if (slot.file && end.Succeeded() && !slot.file->Empty()) {
      const wxString target = InFolder(slot.folder, slot.job.outputFile);
      log(wxString::Format(L"%s を出力中．．．", target));
      std::string bytes;
      if (!slot.file->Finish(bytes) || !ReplaceFileContents(target, bytes))
        log(wxString::Format(L"%s を書き込めませんでした．", target));
    }
    // All of standard output is logged before standard error; the order in which the two were
    // mixed is not kept.
    for (const BoundedCapture* capture : {&slot.out, &slot.err}) {
      std::vector<wxString> lines = capture->LogLines();
      if (row == m_nextBlock)
        LogLines(m_frame, lines);
      else
        m_blocks[row].insert(m_blocks[row].end(), lines.begin(), lines.end());
    }
  }
  log(L"終了");
  // The order of the tests matters: a signal is looked at before the exit status, and the result
  // carries whichever number decided it.
  if (!end.started) {
    log(L"プログラムを起動できませんでした．");
    result.outcome = RowOutcome::StartFailed;
  } else if (end.signal != 0) {
    log(wxString::Format(L"シグナル %d で終了しました．", end.signal));
    result = RowResult{RowOutcome::Signalled, end.signal};
  } else if (end.status != 0) {
    log(wxString::Format(L"終了コード %d でエラー終了しました．", end.status));
    result = RowResult{RowOutcome::Failed, end.status};
  } else {
    result.outcome = RowOutcome::Success;
  }
  m_results[row] = result;
  m_unshownResults.push_back(row);
  m_blockDone[row] = true;
  ++m_done;
  FlushBlocks();
}

RunSummary RowLoop::Run() {
  m_started = wxGetUTCTimeMillis();
  if (!wxEventLoopBase::GetActive() && wxTheApp && wxTheApp->GetTraits())
    m_ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
  ScopedLogHold hold;  // the log pane gets the run's lines in pieces, at each turn
  m_rows = m_list->GetItemCount();
  // Sized for all rows at once, so that rows never started have an entry for the summary too.
  m_results.assign(m_rows, RowResult{});
  m_list->ClearResults();
  wxStatusBar* bar = m_frame->GetStatusBar();
  if (bar) {
    const int widths[] = {-1, 90};
    bar->SetFieldsCount(2, widths);
  }
  // With 0 jobs no row would ever start and the loop below would never end.
  const int jobs = m_recipe.jobs < 1 ? 1 : m_recipe.jobs;
  long next = 0;
  for (;;) {
    // Running programs are told to stop once only; their slots stay active until Service reports
    // the end, so their output and results are still collected.
    if (m_stopRequested && !m_stopSent) {
      m_stopSent = true;
      for (auto& slot : m_active) slot->program->Stop();
    }
    while (!m_stopRequested && static_cast<int>(m_active.size()) < jobs && next < m_rows) {
      StartRow(next++);
      Turn(false);
    }
    // Beyond this line at least one program is active: the loop above leaves m_active empty only
    // when the rows have run out or a stop was requested.
    if (m_active.empty() && (next >= m_rows || m_stopRequested)) break;
    std::vector<RunningProgram*> programs;
    for (auto& slot : m_active) programs.push_back(slot->program.get());
    RunningProgram::WaitAny(programs, std::chrono::milliseconds(10));
    // The index stays put after an erase because the next slot slides into its place: when the
    // second of three ends, i remains 1 and now means the former third.
    for (size_t i = 0; i < m_active.size();) {
      if (!m_active[i]->program->Service()) {
        ++i;
        continue;
      }
      FinishRow(*m_active[i]);
      m_active.erase(m_active.begin() + static_cast<long>(i));
    }
    Turn(false);
  }
  RunSummary summary;
  summary.rows = m_rows;
  summary.stopped = m_stopRequested;
  // Rows from `next` on were never started; they exist only after a stop and get their text
  // directly, as they are not in m_unshownResults.
  for (long row = next; row < m_rows; ++row) {
    m_results[row].outcome = RowOutcome::Stopped;
    m_list->SetRowResult(row, ResultText(m_results[row]));
  }
  if (m_stopRequested) RunningProgram::EndLeftovers();
  // Rows that ended after the last progress showing are still waiting to be shown.
  ShowResults();
  FlushBlocks();
  summary.elapsedMs = (wxGetUTCTimeMillis() - m_started).GetValue();
  for (const RowResult& r : m_results) {
    switch (r.outcome) {
      case RowOutcome::Success:
        ++summary.succeeded;
        break;
      case RowOutcome::Failed:
      case RowOutcome::Signalled:
      case RowOutcome::StartFailed:
        ++summary.failed;
        break;
      case RowOutcome::Skipped:
        ++summary.skipped;
        break;
      // Stopped rows are in none of the three counts: 10 rows stopped after 4 had started give
      // counts that add up to 4.
      default:
        break;
    }
  }
  if (summary.stopped) LogLine(m_frame, L"中止しました．");
  if (m_rows > 0) LogLine(m_frame, SummaryText(summary));  // an empty list logs nothing
  wxLog::FlushActive();

  if (bar) {
    const int widths[] = {-1};
    bar->SetFieldsCount(1, widths);
  }
  m_frame->SetTitle(kAppName);
  // The failed rows selected, the first in view; a clean run shows the usual closing text.
  for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  long firstFailed = -1;
  for (long row = 0; row < m_rows; ++row) {
    // Judged by the same text the list shows, so the selection agrees with what the rows say.
    if (!IsFailureText(ResultText(m_results[row]))) continue;
    m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (firstFailed < 0) firstFailed = row;
  }
  if (firstFailed >= 0) m_list->EnsureVisible(firstFailed);
  if (summary.failed > 0 || summary.stopped)
    ShowStatus(m_frame, SummaryText(summary));
  else
    ShowStatus(m_frame, m_recipe.closingStatus(m_rows));
  return summary;
}

// Repeats the checks of StartRow in the same order, so a change to one must be made in the other.
// The folder is only tested for existence, where StartRow enters it.
void LogDryRun(wxFrame* frame, FileExecList* list, const RunRecipe& recipe) {
  const auto log = [frame](const wxString& text) { LogLine(frame, text); };
  int runs = 0;
  for (long row = 0; row < list->GetItemCount(); ++row) {
    const wxString path = list->GetRowPath(row);
    const wxString extension = list->GetRowExtension(row);
    if (!recipe.anyExtension && extension != recipe.extension) {
      log(OtherExtensionText(extension));
      continue;
    }
    const std::optional<RowPathParts> parts = SplitRowPath(path);
    if (!parts || parts->folder.empty() || !wxDirExists(parts->folder)) {
      log(NoFolderText(path));
      continue;
    }
    // The folder as the run would report it once there: absolute, links resolved.
    std::error_code ec;
    const auto real = std::filesystem::canonical(FileNameBytes(parts->folder), ec);
    // If the path cannot be resolved, the folder is used as the row gives it.
    const wxString folder = ec ? parts->folder : FromFileNameBytes(real.string());
    log(wxString::Format(L"%s に移動します．", folder));
    const std::optional<RowJob> job = recipe.jobFor(parts->name, log);
    // The recipe has already logged its reason through `log`, and the row is left out of the
    // count.
    if (!job) continue;
    if (recipe.skipUpToDate && !job->upToDateOutput.empty() &&
        IsUpToDate(InFolder(folder, parts->name), InFolder(folder, job->upToDateOutput))) {
      log(UpToDateText(job->upToDateOutput));
      continue;
    }
    log(wxString::Format(L"%s を実行します．", job->cmd.shown));
    ++runs;
  }
  LogAndShow(frame, wxString::Format(L"%d 件を実行します．（確認のみ）", runs));
}
