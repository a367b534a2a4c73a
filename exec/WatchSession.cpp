/*
 * Runs listed rows again when their files change. Watcher notices and timer ticks both post
 * EVT_BUSY_REPORT to the frame, while the work is done in Update: it closes a finished run, takes
 * in the changes seen, starts a run for what is due and arms the timer. m_rowsOf turns paths back
 * into rows, and m_running keeps the paths the engine must be told of when the run ends.
 */
#include "exec/WatchSession.h"

#include <wx/filefn.h>

#include <algorithm>

#include "core/Ids.h"
#include "core/Messages.h"

wxString WatchStatusText(size_t files, const wxString& lastChange) {
  wxString text = wxString::Format(L"監視中（%zu 件）", files);
  if (!lastChange.empty()) text += wxString::Format(L"　最後の変更 %s", lastChange);
  return text;
}

// The callbacks capture the frame, not the session, and the notice merely queues an event, as it
// comes on the watcher's thread.
WatchSession::WatchSession(wxFrame* frame, FileExecList* list, const wxString& startFolder,
                           WatchFilter filter, std::vector<WatchedFolder> folders,
                           const std::vector<long>& firstRows, int jobs, StartRun startRun,
                           WatchTiming timing)
    : m_frame(frame),
      m_list(list),
      m_startFolder(startFolder),
      m_jobs(std::max(1, jobs)),
      m_startRun(std::move(startRun)),
      m_files(
          std::move(filter), timing,
          [frame] { wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT)); },
          [frame](const wxString& line) { LogLine(frame, line); }) {
  m_list->SetLocked(true);
  const FileRows& rows = m_list->Rows();
  for (long row = 0; row < rows.Count(); ++row)
    Watch(WatchPathOf(rows.GetRowPath(row), m_startFolder), row);
  for (const WatchedFolder& folder : folders)
    m_files.WatchNewFilesIn(WatchPathOf(folder.path, m_startFolder), folder.tree);
  m_timer.Bind(wxEVT_TIMER,
               [frame](wxTimerEvent&) { wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT)); });
  LogLine(m_frame, wxString::Format(L"%zu 件のファイルを監視します．", m_files.Engine().Count()));
  if (!firstRows.empty()) {
    // Every watched file counts as running meanwhile: one changed during the first run
    // runs again after it.
    for (const auto& [path, rowsOfPath] : m_rowsOf) m_running.push_back(path);
    m_files.Engine().Started(m_running);
    m_run = m_startRun(firstRows, true);
  }
  ShowStatus();
  Arm();
}

WatchSession::~WatchSession() {
  m_timer.Stop();
  m_run.reset();
  m_files.Close();
  if (!m_finished) m_list->SetLocked(false);
}

// A path already watched also gives true, so a file listed in rows 2 and 5 keeps {2, 5} and both
// run after a change; a row the filter refuses gets no entry.
void WatchSession::Watch(const wxString& fullPath, long row) {
  if (m_files.Watch(fullPath)) m_rowsOf[fullPath].push_back(row);
}

// The true returned makes WatchedFiles watch the path and count it as changed, so the new row runs
// once the file settles.
bool WatchSession::TakeNewFile(const wxString& path) {
  m_list->AppendPath(path);
  m_rowsOf[path].push_back(m_list->Rows().Count() - 1);
  LogLine(m_frame, wxString::Format(L"%s をリストに追加しました．", path));
  return true;
}

// The event is queued even with no run going on, so that an idle watch reaches its end in Update
// too.
void WatchSession::RequestStop() {
  m_stopping = true;
  if (m_run) m_run->RequestStop();
  wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
}

bool WatchSession::Update() {
  if (m_finished) return true;
  if (m_run && m_run->Update()) {
    m_run.reset();
    for (const wxString& path : m_files.Engine().Ended(m_running, WatchedFiles::Now()))
      LogLine(m_frame,
              wxString::Format(
                  L"%s は実行のたびに書き換えられます．次に変更されるまで実行しません．", path));
    m_running.clear();
    m_list->SetLocked(true);  // the run gave the list back; the watch keeps it
    ShowStatus();
  }
  // A stop waits until the run has ended, and no new one starts meanwhile.
  if (m_stopping) {
    if (m_run) return false;
    Finish();
    return true;
  }
  // Done during a run too: the engine must learn which running files changed.
  m_files.Update([this](const wxString& path) { return TakeNewFile(path); });
  if (!m_run) RunDue();
  if (!m_run) ShowStatus();
  Arm();
  return false;
}

bool WatchSession::Allows(int id) const { return id == ID_SHOW_OUTPUT; }

void WatchSession::RunDue() {
  const WatchEngine::Due due = m_files.Engine().TakeDue(
      WatchedFiles::Now(), m_jobs, [](const wxString& path) { return wxFileExists(path); });
  std::vector<std::pair<long, RowResult>> missing;
  for (const wxString& path : due.missing) {
    LogLine(m_frame, wxString::Format(L"%s が見つかりません．戻ればまた実行します．", path));
    for (long row : m_rowsOf[path]) missing.emplace_back(row, RowResult{RowOutcome::Missing, 0});
  }
  if (!missing.empty()) m_list->Rows().SetRowResults(missing);
  if (due.run.empty()) return;
  std::vector<long> rows;
  for (const wxString& path : due.run) {
    LogLine(m_frame, wxString::Format(L"%s が変更されました．", path));
    const std::vector<long>& of = m_rowsOf[path];
    rows.insert(rows.end(), of.begin(), of.end());
  }
  // Back to list order: files with rows {0, 3} and {1} give 0, 3, 1 before sorting and 0, 1, 3
  // after.
  std::sort(rows.begin(), rows.end());
  m_running = due.run;
  m_run = m_startRun(rows, false);
}

void WatchSession::Arm() {
  // While a run goes on, its end comes as a report and takes what fell due meanwhile.
  const std::optional<long long> next = m_files.NextWake(m_run != nullptr);
  m_timer.Stop();
  if (!next || m_stopping) return;
  // At least 10 ms, for a time already past, and at most 60 s: with 90 s to go the timer fires
  // after 60, and Update arms the rest.
  const long long wait = std::max(10LL, *next - WatchedFiles::Now());
  m_timer.StartOnce(static_cast<int>(std::min(wait, 60000LL)));
}

void WatchSession::ShowStatus() {
  ::ShowStatus(m_frame, WatchStatusText(m_files.Engine().Count(), m_files.LastChange()));
}

void WatchSession::Finish() {
  m_finished = true;
  m_timer.Stop();
  m_files.Close();
  m_list->SetLocked(false);
  LogAndShow(m_frame, L"監視を終わりました．");
}
