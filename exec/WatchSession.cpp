#include "exec/WatchSession.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/time.h>

#include <algorithm>
#include <chrono>

#include "core/Ids.h"
#include "core/Messages.h"

FileStamp StampOf(const wxString& path) {
  FileStamp stamp;
  wxFileName name(path);
  if (!name.FileExists()) return stamp;
  stamp.exists = true;
  wxDateTime modified;
  if (name.GetTimes(nullptr, &modified, nullptr)) stamp.modified = modified.GetValue().GetValue();
  const wxULongLong size = name.GetSize();
  if (size != wxInvalidSize) stamp.size = static_cast<long long>(size.GetValue());
  return stamp;
}

wxString WatchPathOf(const wxString& path, const wxString& base) {
  wxFileName name(path);
  name.MakeAbsolute(base);
  return name.GetFullPath();
}

wxString WatchStatusText(size_t files, const wxString& lastChange) {
  wxString text = wxString::Format(L"監視中（%zu 件）", files);
  if (!lastChange.empty()) text += wxString::Format(L"　最後の変更 %s", lastChange);
  return text;
}

namespace {
wxString FolderOf(const wxString& fullPath) { return wxFileName(fullPath).GetPath(); }
/// How deep a tree added with its subfolders is followed (links can make it endless).
constexpr int kMaxDepth = 64;
}  // namespace

WatchSession::WatchSession(wxFrame* frame, FileExecList* list, const wxString& startFolder,
                           WatchFilter filter, std::vector<WatchedFolder> folders,
                           const std::vector<long>& firstRows, int jobs, StartRun startRun,
                           WatchTiming timing)
    : m_frame(frame),
      m_list(list),
      m_startFolder(startFolder),
      m_filter(std::move(filter)),
      m_folders(std::move(folders)),
      m_jobs(std::max(1, jobs)),
      m_startRun(std::move(startRun)),
      m_engine(timing) {
  m_list->SetLocked(true);
  m_watcher = std::make_unique<FolderWatcher>(
      [frame] { wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT)); });
  const FileRows& rows = m_list->Rows();
  for (long row = 0; row < rows.Count(); ++row) {
    const wxString path = WatchPathOf(rows.GetRowPath(row), m_startFolder);
    if (m_filter.IsInput(path)) Watch(path, row);
  }
  for (const WatchedFolder& folder : m_folders) {
    const wxString path = WatchPathOf(folder.path, m_startFolder);
    if (folder.tree) {
      WatchTree(path, 0);
    } else {
      m_newFileFolders.insert(path);
      WatchFolder(path);
    }
  }
  m_nextPoll = Now() + kPollMs;
  m_timer.Bind(wxEVT_TIMER,
               [frame](wxTimerEvent&) { wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT)); });
  LogLine(m_frame, wxString::Format(L"%zu 件のファイルを監視します．", m_engine.Count()));
  if (!firstRows.empty()) {
    // Every watched file counts as running meanwhile: one changed during the first run
    // runs again after it.
    for (const auto& [path, rowsOfPath] : m_rowsOf) m_running.push_back(path);
    m_engine.Started(m_running);
    m_run = m_startRun(firstRows, true);
  }
  ShowStatus();
  Arm();
}

WatchSession::~WatchSession() {
  m_timer.Stop();
  m_run.reset();
  m_watcher.reset();
  if (!m_finished) m_list->SetLocked(false);
}

long long WatchSession::Now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WatchSession::Watch(const wxString& fullPath, long row) {
  m_rowsOf[fullPath].push_back(row);
  if (m_engine.Watches(fullPath)) return;
  m_engine.Watch(fullPath);
  m_stamps[fullPath] = StampOf(fullPath);
  WatchFolder(FolderOf(fullPath));
}

void WatchSession::WatchFolder(const wxString& folder) {
  if (!m_watchedFolders.insert(folder).second) return;
  wxString reason;
  if (m_watcher->AddFolder(folder, &reason)) return;
  m_polledFolders.insert(folder);
  LogLine(m_frame, wxString::Format(L"%s の変更は通知されません．（%s）%d 秒ごとに時刻を比べます．",
                                    folder, reason, static_cast<int>(kPollMs / 1000)));
}

void WatchSession::WatchTree(const wxString& folder, int depth) {
  if (depth > kMaxDepth || !m_deepFolders.insert(folder).second) return;
  m_newFileFolders.insert(folder);
  WatchFolder(folder);
  wxDir dir(folder);
  if (!dir.IsOpened()) return;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&name))
    WatchTree(folder + wxFILE_SEP_PATH + name, depth + 1);
}

void WatchSession::TakeNewFile(const wxString& path) {
  if (m_engine.Watches(path) || !m_filter.IsInput(path) || !wxFileExists(path)) return;
  m_list->AppendPath(path);
  Watch(path, m_list->Rows().Count() - 1);
  LogLine(m_frame, wxString::Format(L"%s をリストに追加しました．", path));
}

void WatchSession::Take(const FolderEvent& event) {
  using Kind = FolderEvent::Kind;
  switch (event.kind) {
    case Kind::Written:
      if (!m_engine.Watches(event.path)) {
        if (!m_newFileFolders.count(FolderOf(event.path))) return;
        TakeNewFile(event.path);
        if (!m_engine.Watches(event.path)) return;
      }
      m_engine.Changed(event.path, Now());
      m_stamps[event.path] = StampOf(event.path);
      m_lastChange = wxDateTime::Now().Format(wxS("%H:%M:%S"));
      return;
    case Kind::Gone:
      if (!m_engine.Watches(event.path)) return;
      m_engine.Gone(event.path, Now());
      m_lastChange = wxDateTime::Now().Format(wxS("%H:%M:%S"));
      return;
    case Kind::FolderMade: {
      if (!m_deepFolders.count(FolderOf(event.path))) return;
      WatchTree(event.path, 0);
      // What came into it before its watch began.
      wxArrayString files;
      wxDir::GetAllFiles(event.path, &files, wxString(), wxDIR_FILES | wxDIR_DIRS);
      for (const wxString& file : files) TakeNewFile(file);
      return;
    }
    case Kind::Lost:
      // The folder may come back; until then, and after, its files are compared by time.
      if (!event.path.empty()) m_polledFolders.insert(event.path);
      Poll(event.path);
      return;
  }
}

void WatchSession::Poll(const wxString& folder) {
  for (auto& [path, stamp] : m_stamps) {
    if (!folder.empty() && FolderOf(path) != folder) continue;
    const FileStamp now = StampOf(path);
    if (now == stamp) continue;
    stamp = now;
    m_engine.Changed(path, Now());
    m_lastChange = wxDateTime::Now().Format(wxS("%H:%M:%S"));
  }
}

void WatchSession::RequestStop() {
  m_stopping = true;
  if (m_run) m_run->RequestStop();
  wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
}

bool WatchSession::Update() {
  if (m_finished) return true;
  if (m_run && m_run->Update()) {
    m_run.reset();
    for (const wxString& path : m_engine.Ended(m_running, Now()))
      LogLine(m_frame,
              wxString::Format(
                  L"%s は実行のたびに書き換えられます．次に変更されるまで実行しません．", path));
    m_running.clear();
    m_list->SetLocked(true);  // the run gave the list back; the watch keeps it
    ShowStatus();
  }
  if (m_stopping) {
    if (m_run) return false;
    Finish();
    return true;
  }
  for (const FolderEvent& event : m_watcher->Take()) Take(event);
  if (!m_polledFolders.empty() && Now() >= m_nextPoll) {
    for (const wxString& folder : m_polledFolders) Poll(folder);
    m_nextPoll = Now() + kPollMs;
  }
  if (!m_run) RunDue();
  if (!m_run) ShowStatus();
  Arm();
  return false;
}

bool WatchSession::Allows(int id) const { return id == ID_SHOW_OUTPUT; }

void WatchSession::RunDue() {
  const WatchEngine::Due due =
      m_engine.TakeDue(Now(), m_jobs, [](const wxString& path) { return wxFileExists(path); });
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
  std::sort(rows.begin(), rows.end());
  m_running = due.run;
  m_run = m_startRun(rows, false);
}

void WatchSession::Arm() {
  // While a run goes on, its end comes as a report and takes what fell due meanwhile.
  std::optional<long long> next = m_run ? std::nullopt : m_engine.NextDue();
  if (!m_polledFolders.empty() && (!next || m_nextPoll < *next)) next = m_nextPoll;
  m_timer.Stop();
  if (!next || m_stopping) return;
  const long long wait = std::max(10LL, *next - Now());
  m_timer.StartOnce(static_cast<int>(std::min(wait, 60000LL)));
}

void WatchSession::ShowStatus() {
  ::ShowStatus(m_frame, WatchStatusText(m_engine.Count(), m_lastChange));
}

void WatchSession::Finish() {
  m_finished = true;
  m_timer.Stop();
  m_watcher.reset();
  m_list->SetLocked(false);
  LogAndShow(m_frame, L"監視を終わりました．");
}
