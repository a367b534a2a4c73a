#include "exec/Runner.h"

#include <algorithm>
#include <chrono>

#include <wx/translation.h>

#include "core/SafeSave.h"
#include "core/TextUtil.h"
#include "exec/CapturedOutput.h"
#include "filelist/PathRules.h"

namespace {
using Clock = std::chrono::steady_clock;

wxString FileNameOf(const wxString& rowPath) {
  const std::optional<RowPathParts> parts = SplitRowPath(rowPath);
  return parts ? parts->name : rowPath;
}
}  // namespace

struct Runner::Slot {
  long row = 0;
  RowJob job;
  wxString folder;
  BoundedCapture out, err;
  std::unique_ptr<OutputFileCapture> file;
  std::unique_ptr<RunningProgram> program;
  bool stopped = false;  // Stop came while it ran
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

Runner::Runner(std::vector<RunnerRow> rows, RunRecipe recipe, ProgramTimings timings,
               std::function<void()> notify)
    : m_rows(std::move(rows)),
      m_recipe(std::move(recipe)),
      m_timings(timings),
      m_notify(std::move(notify)) {
  m_thread = std::thread([this] { Main(); });
}

Runner::~Runner() {
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_stopRequested = true;
    m_abandoned = true;
  }
  m_taken.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void Runner::RequestStop() {
  const std::lock_guard<std::mutex> hold(m_lock);
  m_stopRequested = true;
}

bool Runner::Stopping() const {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_stopRequested;
}

RunReport Runner::Take() {
  RunReport out;
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    out = std::move(m_report);
    // The progress stays as it was until the runner tells more.
    m_report = RunReport{};
    m_report.done = out.done;
    m_report.currentRow = out.currentRow;
    m_report.currentName = out.currentName;
    m_report.programsEnded = out.programsEnded;
    m_report.programMs = out.programMs;
    m_reportChars = 0;
    m_notified = false;
  }
  m_taken.notify_all();
  return out;
}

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
  const bool fits = m_rowChars[r] + chars <= RowOutputLimits::kCharsPerRow &&
                    m_keptChars + chars <= RowOutputLimits::kCharsPerRun;
  if (!fits) {
    // One note where the lines end, then nothing more of this row.
    if (m_rowChars[r] <= RowOutputLimits::kCharsPerRow) {
      m_rowLines[r].push_back(wxString(L"（これより後の出力はログにだけあります．）"));
      m_rowChars[r] = RowOutputLimits::kCharsPerRow + 1;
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

void Runner::FlushBlocks() {
  while (m_nextBlock < static_cast<long>(m_blocks.size())) {
    std::vector<wxString>& lines = m_blocks[m_nextBlock];
    for (wxString& line : lines) {
      m_dueChars += line.length() + 1;
      m_due.push_back(std::move(line));
    }
    std::vector<wxString>().swap(lines);
    if (!m_blockDone[m_nextBlock]) return;
    ++m_nextBlock;
  }
}

void Runner::EndRow(long row, const RowResult& result) {
  m_results.emplace_back(row, result);
  m_blockDone[row] = true;
  ++m_done;
  FlushBlocks();
}

void Runner::Publish(bool now) {
  const auto t = Clock::now();
  // At most every 100 ms, so that the window is not repainted for each quick row, but at
  // once when much text waits.
  if (!now && m_dueChars < kMaxPendingChars / 2 && t - m_lastNotify < std::chrono::milliseconds(100))
    return;
  std::unique_lock<std::mutex> hold(m_lock);
  m_taken.wait(hold, [this] { return m_reportChars < kMaxPendingChars || m_abandoned; });
  for (wxString& line : m_due) m_report.lines.push_back(std::move(line));
  m_due.clear();
  m_reportChars += m_dueChars;
  m_dueChars = 0;
  m_report.results.insert(m_report.results.end(), m_results.begin(), m_results.end());
  m_results.clear();
  m_report.done = m_done;
  m_report.programsEnded = m_programsEnded;
  m_report.programMs = m_programMs;
  m_report.currentRow = m_currentRow;
  m_report.currentName = m_currentName;
  if (m_notified || m_abandoned) return;
  m_notified = true;
  m_lastNotify = t;
  hold.unlock();
  m_notify();
}

void Runner::StartRow(long row) {
  const RunnerRow& r = m_rows[row];
  m_currentRow = row;
  m_currentName = FileNameOf(r.path);
  RowPlan plan = PlanRow(r.path, r.extension, m_recipe, PlanWording::Run);
  if (!plan.folder.empty()) m_lastFolder = plan.folder;
  Log(row, plan.lines);
  if (plan.kind != RowPlan::Kind::Run) return EndRow(row, RowResult{plan.Outcome(), 0});

  auto slot = std::make_unique<Slot>();
  slot->row = row;
  slot->folder = plan.folder;
  slot->job = std::move(*plan.job);
  Slot* s = slot.get();
  OutputSink out;
  if (!s->job.outputFile.empty()) {
    s->file = std::make_unique<OutputFileCapture>();
    out = [s](const char* data, size_t n) { s->file->Append(data, n); };
  } else if (s->job.logOutput) {
    out = [s](const char* data, size_t n) { s->out.Append(data, n); };
  }
  s->program = std::make_unique<RunningProgram>(
      s->job.cmd.argv, out, [s](const char* data, size_t n) { s->err.Append(data, n); }, m_timings,
      FileNameBytes(s->folder));
  m_active.push_back(std::move(slot));
}

void Runner::FinishRow(Slot& slot) {
  const long row = slot.row;
  const ProgramEnd end = slot.program->End();
  ++m_programsEnded;
  m_programMs +=
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - slot.started).count();
  RowResult result;
  if (!end.started) {
    Log(row, DisplayLine(slot.program->StartError()));
  } else {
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
    for (const BoundedCapture* capture : {&slot.out, &slot.err}) Log(row, capture->LogLines());
  }
  Log(row, wxString(L"終了"));
  if (!end.started) {
    Log(row, wxString(L"プログラムを起動できませんでした．"));
    result.outcome = RowOutcome::StartFailed;
  } else if (end.signal != 0) {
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
  EndRow(row, result);
}

void Runner::Main() {
  const long rows = static_cast<long>(m_rows.size());
  m_blocks.resize(m_rows.size());
  m_blockDone.assign(m_rows.size(), false);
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
    if (m_active.empty() && (next >= rows || stop)) break;
    std::vector<RunningProgram*> programs;
    for (auto& slot : m_active) programs.push_back(slot->program.get());
    RunningProgram::WaitAny(programs, std::chrono::milliseconds(10));
    for (size_t i = 0; i < m_active.size();) {
      if (!m_active[i]->program->Service()) {
        ++i;
        continue;
      }
      FinishRow(*m_active[i]);
      m_active.erase(m_active.begin() + static_cast<long>(i));
    }
  }
  const bool stopped = Stopping();
  for (long row = next; row < rows; ++row) m_results.emplace_back(row, RowResult{RowOutcome::NotRun, 0});
  if (stopped) RunningProgram::EndLeftovers();
  FlushBlocks();
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_report.finished = true;
    m_report.stopped = stopped;
    m_report.lastFolder = m_lastFolder;
    m_rowLines.resize(m_rows.size());
    m_report.rowLines = std::move(m_rowLines);
  }
  Publish(true);
}
