#pragma once
// The files a watch keeps fresh, without a window: the system's watch on their folders (or
// their time stamps, where it does not serve), each change fed to a WatchEngine, and the
// folders whose new files are taken. The window's watch (WatchSession) and `kelvane --run
// --watch` each hold one and decide what a file that falls due runs.

#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/FolderWatcher.h"
#include "exec/WatchEngine.h"
#include "settings/ExecSettings.h"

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

/// What a watch of `settings` over the listed files `paths` (full paths) takes as inputs:
/// the command's extension, never its outputs beside the inputs or in an output folder
/// (one for every folder of the list when it is relative).
WatchFilter WatchFilterFor(const ExecSettings& settings, const std::vector<wxString>& paths);

class WatchedFiles {
 public:
  /// How often the files of folders the system does not watch are compared by time stamp.
  static constexpr long long kPollMs = 2000;
  /// Milliseconds on a steady clock: the time WatchEngine is fed.
  static long long Now();

  /// `notify` is called on the watcher's thread when changes wait (it must only wake the
  /// owner, who then calls Update); `log` gets the lines for the owner's log.
  WatchedFiles(WatchFilter filter, WatchTiming timing, std::function<void()> notify,
               std::function<void(const wxString&)> log);

  /// Watches the listed file `fullPath` when the filter takes it as an input.
  bool Watch(const wxString& fullPath);
  /// New inputs in `folder` (and, when `tree`, in every folder under it, made later too)
  /// are offered to Update's `take`.
  void WatchNewFilesIn(const wxString& folder, bool tree);

  /// Takes what the system's watch saw, and compares the time stamps where they are due. A
  /// new input in a folder of WatchNewFilesIn is offered to `take`; when it says the file
  /// is listed now, it is watched and due like a changed one.
  void Update(const std::function<bool(const wxString&)>& take);
  /// When Update is next wanted though nothing is told: a file falls due (not while a run
  /// goes on: its end comes first) or time stamps are to be compared.
  std::optional<long long> NextWake(bool running) const;
  /// Ends the system's watch (its thread goes).
  void Close() { m_watcher.reset(); }

  WatchEngine& Engine() { return m_engine; }
  const WatchEngine& Engine() const { return m_engine; }
  const WatchFilter& Filter() const { return m_filter; }
  /// The time of day of the last change seen, "%H:%M:%S"; empty before any.
  const wxString& LastChange() const { return m_lastChange; }

 private:
  void WatchFolder(const wxString& folder);
  void WatchTree(const wxString& folder, int depth);
  void Offer(const wxString& path, const std::function<bool(const wxString&)>& take);
  void Take(const FolderEvent& event, const std::function<bool(const wxString&)>& take);
  void Poll(const wxString& folder);
  void Changed(const wxString& path);

  WatchFilter m_filter;
  WatchEngine m_engine;
  std::function<void(const wxString&)> m_log;
  std::map<wxString, FileStamp> m_stamps;  ///< by full path
  std::set<wxString> m_watchedFolders;
  std::set<wxString> m_newFileFolders;  ///< new files there are offered
  std::set<wxString> m_deepFolders;     ///< new folders there are watched too
  std::set<wxString> m_polledFolders;   ///< the system's watch does not serve them
  long long m_nextPoll = 0;
  wxString m_lastChange;
  std::unique_ptr<FolderWatcher> m_watcher;  // last: its thread goes first
};
