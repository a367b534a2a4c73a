#pragma once
// Watching the listed files and running their rows again as they change, as the window
// holds it: the first run over the list, then the watched files (exec/WatchedFiles.h: the
// rows' folders, and the folders added when the settings say so), each row that falls due
// run again by a RunSession of its own. It has the list the whole time: the commands stay
// off and Stop ends it.

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/BusyWork.h"
#include "exec/RunSession.h"
#include "exec/WatchedFiles.h"
#include "filelist/FileExecList.h"

/// A folder whose new files become rows while watching (and, when `tree`, those of every
/// folder under it).
struct WatchedFolder {
  wxString path;
  bool tree = false;
  bool operator==(const WatchedFolder& o) const { return path == o.path && tree == o.tree; }
};

/// "監視中（%d 件）", and "　最後の変更 %s" with the time of the last change when there was one.
wxString WatchStatusText(size_t files, const wxString& lastChange);

class WatchSession : public BusyWork {
 public:
  /// Starts a RunSession over the list's rows `rows`; `first` for the run over the list
  /// that begins the watch.
  using StartRun =
      std::function<std::unique_ptr<RunSession>(const std::vector<long>& rows, bool first)>;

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

 private:
  void Watch(const wxString& fullPath, long row);
  /// A new input in a watched folder: a new row.
  bool TakeNewFile(const wxString& path);
  void RunDue();
  void Arm();
  void ShowStatus();
  void Finish();

  wxFrame* m_frame;
  FileExecList* m_list;
  wxString m_startFolder;
  int m_jobs;
  StartRun m_startRun;
  std::map<wxString, std::vector<long>> m_rowsOf;  ///< by full path
  std::vector<wxString> m_running;                 ///< the paths the run going on took
  bool m_stopping = false;
  bool m_finished = false;
  wxTimer m_timer;
  std::unique_ptr<RunSession> m_run;
  WatchedFiles m_files;  // last: its watcher's thread goes first
};
