/*
 * Runs a list of rows as outside programs on a worker thread and hands what happens to the window
 * through a mailbox. Main fills the free places with StartRow, waits briefly, then services the
 * active slots; FinishStep either starts a row's next step or ends the row through EndRow. Log
 * lines are buffered by row and become due in list order, so a row that ends early holds its lines
 * until the rows before it have ended. FillReport moves what is due into the pending report, which
 * Take collects. The two threads share only the stop flag and the mailbox.
 */
#include "exec/Runner.h"

#include <wx/translation.h>

#include <algorithm>
#include <chrono>

#include "core/FileOps.h"
#include "core/NamedLines.h"
#include "core/SafeSave.h"
#include "core/TextUtil.h"
#include "exec/CapturedOutput.h"
#include "exec/OutputFolders.h"
#include "filelist/PathRules.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(std::chrono::system_clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// A path that cannot be split is shown whole, so the progress still has a name.
wxString FileNameOf(const wxString& rowPath) {
  const std::optional<RowPathParts> parts = SplitRowPath(rowPath);
  return parts ? parts->name : rowPath;
}
}  // namespace

// One row while its programs run. It stays behind a unique_ptr because the sinks made in StartStep
// keep its address: erasing from m_active moves the pointers, never the slot.
struct Runner::Slot {
  long row = 0;
  RowJob job;
  wxString folder;
  BoundedCapture out, err;
  std::unique_ptr<OutputFileCapture> file;
  // Declared after the captures, so it is destroyed before the buffers its sinks write to.
  std::unique_ptr<RunningProgram> program;
  bool stopped = false;   // Stop came while it ran
  bool timedOut = false;  // the time limit ended its step
  size_t step = 0;        // 0: job.cmd, then job.moreSteps
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::chrono::system_clock::time_point wallStarted = std::chrono::system_clock::now();
  // The time limit counts from here, afresh for each step, while the row's reported duration
  // counts from `started` and covers all steps.
  std::chrono::steady_clock::time_point stepStarted = started;
  size_t Steps() const { return 1 + job.moreSteps.size(); }
  // With two entries in moreSteps, Steps() is 3 and step 2 reads moreSteps[1].
  const CommandLine& Command() const { return step == 0 ? job.cmd : job.moreSteps[step - 1]; }
};

Runner::Runner(std::vector<RunnerRow> rows, RunRecipe recipe, ProgramTimings timings,
               std::function<void()> notify, RowOutputLimits limits)
    : m_rows(std::move(rows)),
      m_recipe(std::move(recipe)),
      m_timings(timings),
      m_limits(limits),
      m_mailbox(std::move(notify), kMaxPendingChars) {
  m_thread = std::thread([this] { Main(); });
}

Runner::~Runner() {
  m_stopRequested = true;
  // Post can hold the runner's thread until text is taken, and this thread is about to sit in
  // join, so the mailbox is given up first.
  m_mailbox.Abandon();
  if (m_thread.joinable()) m_thread.join();
}

// Only sets the flag; Main does the stopping at the start of its next round, on its own thread.
void Runner::RequestStop() { m_stopRequested = true; }

RunReport Runner::Take() {
  Mailbox<Pending>::Taken taken = m_mailbox.Take();
  RunReport out = std::move(taken.report.report);
  // The progress stays as it was until the runner tells more.
  if (taken.report.progressed) {
    m_shownProgress.done = out.done;
    m_shownProgress.currentRow = out.currentRow;
    m_shownProgress.currentName = out.currentName;
    m_shownProgress.programsEnded = out.programsEnded;
    m_shownProgress.programMs = out.programMs;
  } else {
    // A report without news carries the defaults (0 rows done, row -1); passing them on would make
    // the progress jump back.
    out.done = m_shownProgress.done;
    out.currentRow = m_shownProgress.currentRow;
    out.currentName = m_shownProgress.currentName;
    out.programsEnded = m_shownProgress.programsEnded;
    out.programMs = m_shownProgress.programMs;
  }
  out.finished = taken.done;
  return out;
}

// Lines of the first unfinished row are due at once, those of later rows wait in their block.
// FlushBlocks has emptied the block of m_nextBlock before it stops there, so a direct line cannot
// overtake an older one. The extra character counts the line end.
void Runner::Log(long row, const wxString& text) {
  KeepRowLine(row, text);
  if (row == m_nextBlock) {
    m_due.push_back(text);
    m_dueChars += text.length() + 1;
  } else {
    m_blocks[row].push_back(text);
  }
}

void Runner::KeepRowLine(long row, const wxString& text) {
  const size_t r = static_cast<size_t>(row);
  if (m_rowLines.size() < m_rows.size()) {
    m_rowLines.resize(m_rows.size());
    m_rowChars.resize(m_rows.size());
  }
  const size_t chars = text.length() + 1;
  const bool fits =
      m_rowChars[r] + chars <= m_limits.perRow && m_keptChars + chars <= m_limits.perRun;
  if (!fits) {
    // One note where the lines end, then nothing more of this row.
    if (m_rowChars[r] <= m_limits.perRow) {
      m_rowLines[r].push_back(wxString(L"（これより後の出力はログにだけあります．）"));
      // One past the limit marks the row as closed: a later, shorter line cannot slip in after the
      // note, and the note is not repeated. With perRow 10, two lines of 4 characters fill it
      // exactly (5 + 5); the third sets 11.
      m_rowChars[r] = m_limits.perRow + 1;
    }
    return;
  }
  m_rowLines[r].push_back(text);
  m_rowChars[r] += chars;
  m_keptChars += chars;
}

void Runner::Log(long row, const std::vector<wxString>& lines) {
  for (const wxString& line : lines) Log(row, line);
}

// If row 1 ends before row 0, nothing moves. When row 0 ends, the lines of row 1 follow, then what
// row 2 has logged so far, and the loop stops at row 2 until that ends.
void Runner::FlushBlocks() {
  while (m_nextBlock < static_cast<long>(m_blocks.size())) {
    std::vector<wxString>& lines = m_blocks[m_nextBlock];
    for (wxString& line : lines) {
      m_dueChars += line.length() + 1;
      m_due.push_back(std::move(line));
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<wxString>().swap(lines);
    if (!m_blockDone[m_nextBlock]) return;
    ++m_nextBlock;
  }
}

// Call it once per row, after the row's last Log: once m_nextBlock has passed the row, a further
// line would stay in its block and never become due.
void Runner::EndRow(long row, const RowResult& result) {
  m_results.emplace_back(row, result);
  m_blockDone[row] = true;
  ++m_done;
  FlushBlocks();
}

// Lines, results and times are appended, because the pending report may still hold some that were
// not taken; the counters are running totals and simply replace the old ones.
void Runner::FillReport(Pending& pending) {
  RunReport& report = pending.report;
  for (wxString& line : m_due) report.lines.push_back(std::move(line));
  m_due.clear();
  m_dueChars = 0;
  report.results.insert(report.results.end(), m_results.begin(), m_results.end());
  m_results.clear();
  report.started.insert(report.started.end(), m_started.begin(), m_started.end());
  m_started.clear();
  report.times.insert(report.times.end(), m_times.begin(), m_times.end());
  m_times.clear();
  report.done = m_done;
  report.programsEnded = m_programsEnded;
  report.programMs = m_programMs;
  report.currentRow = m_currentRow;
  report.currentName = m_currentName;
  pending.progressed = true;
}

// Returning early loses nothing: what is due stays with the runner and goes with a later call or
// with the final report.
void Runner::Publish(bool now) {
  const auto t = Clock::now();
  // At most every 100 ms, so that the window is not repainted for each quick row, but at
  // once when much text waits.
  if (!now && m_dueChars < kMaxPendingChars / 2 && t - m_lastPost < std::chrono::milliseconds(100))
    return;
  m_lastPost = t;
  // Waits while the window has not taken much text it was given: a flood of output cannot
  // grow memory while the window is busy.
  m_mailbox.Post(m_dueChars, [this](Pending& pending) { FillReport(pending); });
}

// A row that needs no program, or whose output folder cannot be made, ends here without taking a
// place in m_active, so Main's loop goes straight on to the next row.
void Runner::StartRow(long row) {
  const RunnerRow& r = m_rows[row];
  m_currentRow = row;
  m_currentName = FileNameOf(r.path);
  RowPlan plan = PlanRow(r.path, r.extension, m_recipe, PlanWording::Run);
  if (!plan.folder.empty()) m_lastFolder = plan.folder;
  Log(row, plan.lines);
  if (plan.kind != RowPlan::Kind::Run) {
    m_times.push_back(RowTime{row, Seconds(std::chrono::system_clock::now()), 0});
    return EndRow(row, RowResult{plan.Outcome(), 0});
  }

  if (!plan.job->outputFolder.empty()) {
    const wxString folder = AbsoluteAsGiven(plan.job->outputFolder, plan.folder);
    bool made = false;
    if (const std::optional<wxString> reason = MakeOutputFolder(folder, &made)) {
      Log(row, wxString::Format(L"出力フォルダ %s を作れません．（%s）スキップします．", folder,
                                *reason));
      return EndRow(row, RowResult{RowOutcome::StartFailed, 0});
    }
    if (made) Log(row, wxString::Format(L"出力フォルダ %s を作りました．", folder));
  }
  auto slot = std::make_unique<Slot>();
  slot->row = row;
  slot->folder = plan.folder;
  slot->job = std::move(*plan.job);
  // The slot must be filled before this, since StartStep takes the command, the folder and the
  // choice of sink from it.
  StartStep(*slot);
  m_active.push_back(std::move(slot));
  m_started.push_back(row);
}

// Each step gets empty captures; FinishStep has already logged those of the step before. A failed
// start is not handled here: the program then counts as ended, and FinishStep reports it.
void Runner::StartStep(Slot& slot) {
  Slot* s = &slot;
  s->out = BoundedCapture();
  s->err = BoundedCapture();
  s->stepStarted = Clock::now();
  // Left empty when the output is neither saved nor logged: the pipe is still read and its bytes
  // dropped, so the program does not block on a full pipe.
  OutputSink out;
  if (!s->job.outputFile.empty()) {
    s->file = std::make_unique<OutputFileCapture>();
    out = [s](const char* data, size_t n) { s->file->Append(data, n); };
  } else if (s->job.logOutput) {
    out = [s](const char* data, size_t n) { s->out.Append(data, n); };
  }
  s->program = std::make_unique<RunningProgram>(
      s->Command().argv, out, [s](const char* data, size_t n) { s->err.Append(data, n); },
      m_timings, FileNameBytes(s->folder));
}

void Runner::EndOverdueSteps() {
  if (m_recipe.timeLimit <= 0) return;
  const auto now = Clock::now();
  for (auto& slot : m_active) {
    // A step that Stop has already reached is left alone, so it is reported as stopped and not as
    // out of time.
    if (slot->timedOut || slot->stopped || slot->program->Ended()) continue;
    if (now - slot->stepStarted < std::chrono::seconds(m_recipe.timeLimit)) continue;
    slot->timedOut = true;
    slot->program->Stop();
  }
}

// Call it only after Service() has returned true, when the output is complete. The order of the
// tests below decides which of several reasons the row reports.
bool Runner::FinishStep(Slot& slot) {
  const long row = slot.row;
  const ProgramEnd end = slot.program->End();
  RowResult result;
  if (!end.started) {
    Log(row, DisplayLine(slot.program->StartError()));
  } else {
    // After a failure, or when nothing was written, the target file is left untouched.
    if (slot.file && end.Succeeded() && !slot.file->Empty()) {
      const wxString target = InFolder(slot.folder, slot.job.outputFile);
      Log(row, wxString::Format(L"%s を出力中．．．", target));
      std::string bytes;
      const bool made = slot.file->Finish(bytes);
      const std::optional<wxString> reason = made ? SaveFileSafely(target, bytes) : std::nullopt;
      // The save's own error line, worded as the log words an error, then the row's.
      if (reason)
        Log(row, wxGetTranslation("Error: ") +
                     wxString::Format(L"%s に書き込めませんでした．（%s）", target, *reason));
      if (!made || reason) Log(row, wxString::Format(L"%s を書き込めませんでした．", target));
    }
    // Standard output comes first, then standard error, however the two were mixed in time.
    for (const BoundedCapture* capture : {&slot.out, &slot.err}) Log(row, capture->LogLines());
  }
  Log(row, wxString(L"終了"));
  // A program that answers the stop by ending with status 0 still counts as a success.
  if (slot.timedOut && !end.Succeeded()) {
    Log(row, wxString::Format(L"制限時間 %d 秒を過ぎたので終わらせました．", m_recipe.timeLimit));
    result.outcome = RowOutcome::TimedOut;
  } else if (!end.started) {
    wxString line(L"プログラムを起動できませんでした．");
    if (end.programMissing && m_recipe.configuredProgram && !m_toldMissing) {
      m_toldMissing = true;
      line += MissingProgramHint(FromFileNameBytes(slot.Command().argv[0]));
    }
    Log(row, line);
    result.outcome = RowOutcome::StartFailed;
  } else if (slot.stopped && end.endedByStop && end.status != 0) {
    // The status is the one Stop gave, not the program's: the row says 中止 alone.
    result = RowResult{RowOutcome::Stopped, 0};
  } else if (end.signal != 0) {
    // Tested before the status, because a signal also makes that non-zero: signal 15 comes with
    // status -15 and would otherwise be logged as an exit code.
    Log(row, wxString::Format(L"シグナル %d で終了しました．", end.signal));
    result = RowResult{RowOutcome::Signalled, end.signal};
  } else if (end.status != 0) {
    Log(row, wxString::Format(L"終了コード %d でエラー終了しました．", end.status));
    result = RowResult{RowOutcome::Failed, end.status};
  } else {
    result.outcome = RowOutcome::Success;
  }
  // However it ended, a program that Stop ended did not do its work.
  if (slot.stopped && result.outcome != RowOutcome::Success) result = RowResult{RowOutcome::Stopped, 0};
  if (result.outcome == RowOutcome::Success && slot.step + 1 < slot.Steps()) {
    // Main sends Stop only once, to the slots active then; a step started after that would run on
    // to its end.
    if (Stopping()) {
      // Stop came between two steps: the row's work is not done.
      result = RowResult{RowOutcome::Stopped, 0};
    } else {
      // Advanced first, because Command() picks the command by `step` for both the log line and
      // the start.
      ++slot.step;
      Log(row, wxString::Format(L"%s を実行中．．．", slot.Command().shown));
      StartStep(slot);
      return false;
    }
  }
  if (slot.Steps() > 1 && result.outcome != RowOutcome::Success &&
      result.outcome != RowOutcome::Stopped) {
    // Counted from 1 for display: a failure in the second of three steps gives 2 and 3.
    result.step = static_cast<int>(slot.step + 1);
    result.steps = static_cast<int>(slot.Steps());
  }
  ++m_programsEnded;
  const Clock::duration took = Clock::now() - slot.started;
  // Rows running side by side each add their full time: two of 3 seconds add 6000 ms, even if only
  // 3 seconds passed.
  m_programMs += std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  m_times.push_back(
      RowTime{row, Seconds(slot.wallStarted), std::chrono::duration<double>(took).count()});
  EndRow(row, result);
  return true;
}

wxString MissingProgramHint(const wxString& program) {
  return wxString::Format(
      L"プログラム %s が見つかりません．実行するプログラムは「実行コマンドの設定」（Ctrl-E）で設定します．",
      program);
}

wxString UnendedText(const std::vector<UnendedProcess>& unended) {
  if (unended.empty()) return wxString();
  wxString named;
  const size_t shown = std::min(unended.size(), NamedLines::kMaxNamed);
  for (size_t i = 0; i < shown; ++i) {
    const UnendedProcess& p = unended[i];
    if (!named.empty()) named += L"，";
    named += wxString::Format(wxS("%ld %s"), p.pid, FromFileNameBytes(p.name));
    if (p.error != 0) named += wxString::Format(L"（%s）", SystemReason(p.error));
  }
  // If kMaxNamed were 3, five processes would give three names and "ほか 2 個", while the count in
  // front still says 5.
  if (unended.size() > shown) named += wxString::Format(L"，ほか %zu 個", unended.size() - shown);
  return wxString::Format(L"ツールが始めたプロセスのうち %zu 個を終わらせられませんでした：%s",
                          unended.size(), named);
}

void Runner::Main() {
  if (m_recipe.beginRun) m_recipe.beginRun();
  const long rows = static_cast<long>(m_rows.size());
  // Sized before the first StartRow, since Log and EndRow index both by row without a check.
  m_blocks.resize(m_rows.size());
  m_blockDone.assign(m_rows.size(), false);
  // With no place at all no row would ever start, and the loop would not end while rows remain.
  const int jobs = std::max(1, m_recipe.jobs);
  long next = 0;
  bool stopSent = false;
  for (;;) {
    const bool stop = Stopping();
    if (stop && !stopSent) {
      stopSent = true;
      for (auto& slot : m_active) {
        slot->stopped = true;
        slot->program->Stop();
      }
    }
    while (!stop && static_cast<int>(m_active.size()) < jobs && next < rows) StartRow(next++);
    // Told once the free places are taken again: the progress never shows a row that has
    // ended as the current one.
    Publish(false);
    // After a stop the loop goes on until the active programs have ended; only the rows not yet
    // started are given up.
    if (m_active.empty() && (next >= rows || stop)) break;
    std::vector<RunningProgram*> programs;
    for (auto& slot : m_active) programs.push_back(slot->program.get());
    // The short timeout bounds how late a stop request or an overrun time limit is noticed when
    // the programs are silent.
    RunningProgram::WaitAny(programs, std::chrono::milliseconds(10));
    EndOverdueSteps();
    for (size_t i = 0; i < m_active.size();) {
      // FinishStep runs only once Service() reports the end. When it returns false the slot
      // already holds its next step and keeps its place; after an erase the following slot moves
      // to index i, so i stays.
      if (!m_active[i]->program->Service() || !FinishStep(*m_active[i])) {
        ++i;
        continue;
      }
      m_active.erase(m_active.begin() + static_cast<long>(i));
    }
  }
  const bool stopped = Stopping();
  // These rows bypass EndRow, so they get a result but do not count as done.
  for (long row = next; row < rows; ++row)
    m_results.emplace_back(row, RowResult{RowOutcome::NotRun, 0});
  FlushBlocks();
  // What the stopped programs left running, in any session, goes with them.
  if (stopped) {
    const wxString unended = UnendedText(RunningProgram::EndLeftovers(m_timings.killDelay));
    if (!unended.empty()) {
      // The line belongs to no row, so it goes straight behind all the rows' lines. It must be
      // added before Finish, which sends the last report.
      m_dueChars += unended.length() + 1;
      m_due.push_back(unended);
    }
  }
  // Gives every row an entry, also when no row has logged anything.
  m_rowLines.resize(m_rows.size());
  // The end goes with the last lines and results: a window that takes it has them all.
  m_mailbox.Finish([&](Pending& pending) {
    FillReport(pending);
    pending.report.stopped = stopped;
    pending.report.lastFolder = m_lastFolder;
    pending.report.rowLines = std::move(m_rowLines);
  });
}
