#pragma once
// Watching the listed files and running their rows again as they change, as the window
// holds it: the first run over the list, then the system's watch on the rows' folders (and
// on the folders added, when the settings say so), each change fed to a WatchEngine, each
// row that falls due run again by a RunSession of its own. It has the list the whole time:
// the commands stay off and Stop ends it.

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/BusyWork.h"
#include "core/FolderWatcher.h"
#include "exec/RunSession.h"
#include "exec/WatchEngine.h"
#include "filelist/FileExecList.h"

/// A folder whose new files become rows while watching (and, when `tree`, those of every
/// folder under it).
struct WatchedFolder {
  wxString path;
  bool tree = false;
  bool operator==(const WatchedFolder& o) const { return path == o.path && tree == o.tree; }
};

/// The time stamp and size of a file, for the folders the system's watch does not serve.
struct FileStamp {
  bool exists = false;
  long long modified = 0;  ///< ms
  long long size = 0;
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && modified == o.modified && size == o.size;
  }
};
FileStamp StampOf(const wxString& path);

/// `path` as a full path, a relative one taken in `base`.
wxString WatchPathOf(const wxString& path, const wxString& base);

/// "監視中（%d 件）", and "　最後の変更 %s" with the time of the last change when there was one.
wxString WatchStatusText(size_t files, const wxString& lastChange);

class WatchSession : public BusyWork {
 public:
  /// Starts a RunSession over the list's rows `rows`; `first` for the run over the list
  /// that begins the watch.
  using StartRun =
      std::function<std::unique_ptr<RunSession>(const std::vector<long>& rows, bool first)>;
  /// How often the files of folders the system does not watch are compared by time stamp.
  static constexpr long long kPollMs = 2000;

  /// Watches every row that `filter` takes as an input and, with `folders`, their new files;
  /// first runs `firstRows` (none: the watch starts at once). Returns at once.
  WatchSession(wxFrame* frame, FileExecList* list, const wxString& startFolder, WatchFilter filter,
               std::vector<WatchedFolder> folders, const std::vector<long>& firstRows, int jobs,
               StartRun startRun, WatchTiming timing = WatchTiming{});
  ~WatchSession() override;
  WatchSession(const WatchSession&) = delete;
  WatchSession& operator=(const WatchSession&) = delete;

  /// Stops a run going on; the watch then ends.
  void RequestStop() override;
  /// Shows what the run reported, takes what the watch saw and starts the rows due.
  bool Update() override;
  /// A row's own output can be shown while watching.
  bool Allows(int id) const override;

  size_t WatchedFiles() const { return m_engine.Count(); }

 private:
  static long long Now();
  void Watch(const wxString& fullPath, long row);
  /// Starts the system's watch on `folder`; a folder it does not serve is compared by time
  /// stamps instead, with one log line.
  void WatchFolder(const wxString& folder);
  /// Every folder under `folder` (itself too), watched for new files.
  void WatchTree(const wxString& folder, int depth);
  /// A file written in a folder whose new files become rows: a new row, due to run.
  void TakeNewFile(const wxString& path);
  void Take(const FolderEvent& event);
  /// Compares the time stamps of the watched files in `folder` (every folder when empty).
  void Poll(const wxString& folder);
  void RunDue();
  void Arm();
  void ShowStatus();
  void Finish();

  wxFrame* m_frame;
  FileExecList* m_list;
  wxString m_startFolder;
  WatchFilter m_filter;
  std::vector<WatchedFolder> m_folders;
  int m_jobs;
  StartRun m_startRun;
  WatchEngine m_engine;
  std::map<wxString, std::vector<long>> m_rowsOf;  ///< by full path
  std::map<wxString, FileStamp> m_stamps;          ///< by full path
  std::set<wxString> m_watchedFolders;
  std::set<wxString> m_newFileFolders;  ///< new files there become rows
  std::set<wxString> m_deepFolders;     ///< new folders there are watched too
  std::set<wxString> m_polledFolders;   ///< the system's watch does not serve them
  long long m_nextPoll = 0;
  wxString m_lastChange;
  std::vector<wxString> m_running;  ///< the paths the run going on took
  bool m_stopping = false;
  bool m_finished = false;
  wxTimer m_timer;
  std::unique_ptr<RunSession> m_run;
  std::unique_ptr<FolderWatcher> m_watcher;  // last: its thread goes first
};
