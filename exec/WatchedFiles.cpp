/*
 * Turns folder events and time stamps into changes for the engine. Update drains the watcher's
 * events and, for folders the watcher could not serve, compares stamps at intervals of kPollMs or
 * more; either way a difference reaches m_engine, and an unlisted input in a new-file folder goes
 * through Offer first. m_stamps holds the state last recorded for a watched file. After Close,
 * Update does nothing.
 */
#include "exec/WatchedFiles.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>

#include "filelist/PathRules.h"

// A missing file gives the default stamp, so vanishing and coming back both count as a difference;
// a time or size that cannot be read stays 0.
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

WatchFilter WatchFilterFor(const ExecSettings& settings, const std::vector<wxString>& paths) {
  WatchFilter filter;
  filter.extension = settings.extension.Lower();
  for (const wxString& ext : {settings.output_ext, settings.made_ext})
    if (!ext.empty()) filter.outputExts.push_back(ext.Lower());
  if (!settings.output_dir.empty()) {
    // A set, as files in one folder give the same output folder: with a relative `out`, rows in
    // /a, /a and /b give /a/out and /b/out.
    std::set<wxString> folders;
    for (const wxString& path : paths)
      if (const auto parts = SplitRowPath(path))
        folders.insert(AbsoluteAsGiven(settings.output_dir, parts->folder));
    filter.outputFolders.assign(folders.begin(), folders.end());
  }
  return filter;
}

namespace {
wxString FolderOf(const wxString& fullPath) { return wxFileName(fullPath).GetPath(); }
/// How deep a tree watched with its subfolders is followed (links can make it endless).
constexpr int kMaxDepth = 64;
}  // namespace

long long WatchedFiles::Now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

WatchedFiles::WatchedFiles(WatchFilter filter, WatchTiming timing, std::function<void()> notify,
                           std::function<void(const wxString&)> log)
    : m_filter(std::move(filter)),
      m_engine(timing),
      m_log(std::move(log)),
      m_nextPoll(Now() + kPollMs),
      m_watcher(std::make_unique<FolderWatcher>(std::move(notify))) {}

bool WatchedFiles::Watch(const wxString& fullPath) {
  if (!m_filter.IsInput(fullPath)) return false;
  if (m_engine.Watches(fullPath)) return true;
  m_engine.Watch(fullPath);
  // The state to compare with later; Poll looks at stamped files only.
  m_stamps[fullPath] = StampOf(fullPath);
  WatchFolder(FolderOf(fullPath));
  return true;
}

void WatchedFiles::WatchNewFilesIn(const wxString& folder, bool tree) {
  if (tree) return WatchTree(folder, 0);
  m_newFileFolders.insert(folder);
  WatchFolder(folder);
}

void WatchedFiles::WatchFolder(const wxString& folder) {
  // The insert fails for a folder seen before, so it is given to the watcher, or logged as polled,
  // just once.
  if (!m_watcher || !m_watchedFolders.insert(folder).second) return;
  wxString reason;
  if (m_watcher->AddFolder(folder, &reason)) return;
  m_polledFolders.insert(folder);
  m_log(wxString::Format(L"%s の変更は通知されません．（%s）%d 秒ごとに時刻を比べます．", folder,
                         reason, static_cast<int>(kPollMs / 1000)));
}

void WatchedFiles::WatchTree(const wxString& folder, int depth) {
  // A folder already followed ends the descent, and so does depth 65.
  if (depth > kMaxDepth || !m_deepFolders.insert(folder).second) return;
  m_newFileFolders.insert(folder);
  // Watched before its subfolders are listed, so that one made during the listing can still be
  // reported.
  WatchFolder(folder);
  wxDir dir(folder);
  if (!dir.IsOpened()) return;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&name))
    WatchTree(folder + wxFILE_SEP_PATH + name, depth + 1);
}

void WatchedFiles::Changed(const wxString& path) {
  m_engine.Changed(path, Now());
  // Refreshed so that Poll does not report the same change again.
  m_stamps[path] = StampOf(path);
  m_lastChange = wxDateTime::Now().Format(wxS("%H:%M:%S"));
}

void WatchedFiles::Offer(const wxString& path, const std::function<bool(const wxString&)>& take) {
  if (m_engine.Watches(path) || !m_newFileFolders.count(FolderOf(path))) return;
  // `take` comes last because it may add a row. The engine ignores changes to unwatched files, so
  // Watch goes before Changed.
  if (!m_filter.IsInput(path) || !wxFileExists(path) || !take(path)) return;
  Watch(path);
  Changed(path);
}

void WatchedFiles::Take(const FolderEvent& event,
                        const std::function<bool(const wxString&)>& take) {
  using Kind = FolderEvent::Kind;
  switch (event.kind) {
    case Kind::Written:
      if (!m_engine.Watches(event.path)) return Offer(event.path, take);
      return Changed(event.path);
    case Kind::Gone:
      if (!m_engine.Watches(event.path)) return;
      m_engine.Gone(event.path, Now());
      m_lastChange = wxDateTime::Now().Format(wxS("%H:%M:%S"));
      return;
    case Kind::FolderMade: {
      if (!m_deepFolders.count(FolderOf(event.path))) return;
      // Comes before the offers: it enters the folders in m_newFileFolders, without which Offer
      // would refuse the files.
      WatchTree(event.path, 0);
      // What came into it before its watch began.
      wxArrayString files;
      wxDir::GetAllFiles(event.path, &files, wxString(), wxDIR_FILES | wxDIR_DIRS);
      for (const wxString& file : files) Offer(file, take);
      return;
    }
    case Kind::Lost:
      // The folder may come back; until then, and after, its files are compared by time.
      if (!event.path.empty()) m_polledFolders.insert(event.path);
      // An empty path makes Poll compare every stamped file.
      Poll(event.path);
      return;
  }
}

void WatchedFiles::Poll(const wxString& folder) {
  for (auto& [path, stamp] : m_stamps) {
    if (!folder.empty() && FolderOf(path) != folder) continue;
    const FileStamp now = StampOf(path);
    if (now == stamp) continue;
    stamp = now;
    m_engine.Changed(path, Now());
    m_lastChange = wxDateTime::Now().Format(wxS("%H:%M:%S"));
  }
}

void WatchedFiles::Update(const std::function<bool(const wxString&)>& take) {
  if (!m_watcher) return;
  for (const FolderEvent& event : m_watcher->Take()) Take(event, take);
  if (!m_polledFolders.empty() && Now() >= m_nextPoll) {
    for (const wxString& folder : m_polledFolders) Poll(folder);
    // Counted from now, so missed rounds are not made up: due at 5000 and reached at 9000, the
    // next is at 11000.
    m_nextPoll = Now() + kPollMs;
  }
}

std::optional<long long> WatchedFiles::NextWake(bool running) const {
  std::optional<long long> next = running ? std::nullopt : m_engine.NextDue();
  // The earlier of the two: a file due at 5400 and a comparison at 5000 give 5000. During a run
  // just the comparison counts.
  if (!m_polledFolders.empty() && (!next || m_nextPoll < *next)) next = m_nextPoll;
  return next;
}
