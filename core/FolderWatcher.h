#pragma once
// The system's watch on folders (inotify on Linux, ReadDirectoryChangesW on Windows), on a
// thread of its own: what happens to the files directly in each watched folder is queued
// and the window is told by `notify`, which must only post an event. Nothing here decides
// what a change means; see exec/WatchEngine.h.

#include <wx/string.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct FolderEvent {
  enum class Kind {
    Written,     ///< a file was written and closed, or renamed or moved to this name
    Gone,        ///< a file was deleted, or renamed or moved away from this name
    FolderMade,  ///< a folder was made (or moved) here
    Lost,        ///< changes may have been missed (the queue overflowed, the folder went):
                 ///< whatever is watched there is to be checked by its time stamp
  };
  Kind kind;
  wxString path;  ///< the full path (Lost: the folder, or empty for every folder)
};

class FolderWatcher {
 public:
  /// `notify` is called on the watcher's thread when events wait and the last were taken.
  explicit FolderWatcher(std::function<void()> notify);
  /// Stops the thread and closes every watch.
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  /// Watches the files directly in `folder` (a full path, no separator at the end). False,
  /// with the reason, when the system cannot, and for a folder on another machine (a network
  /// share), where the system's watch misses the changes made there.
  bool AddFolder(const wxString& folder, wxString* reason);
  /// The events since the last call, oldest first.
  std::vector<FolderEvent> Take();

  /// The most events kept waiting: beyond it they are dropped for one Lost event.
  static constexpr size_t kMaxWaiting = 20000;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

/// The queue between the watcher's thread and the window (both platforms use it).
class FolderEventQueue {
 public:
  explicit FolderEventQueue(std::function<void()> notify) : m_notify(std::move(notify)) {}
  /// Watcher's thread: adds `event`; notifies when the queue was empty and taken.
  void Push(FolderEvent event);
  std::vector<FolderEvent> Take();

 private:
  std::function<void()> m_notify;
  std::vector<FolderEvent> m_events;
  bool m_overflowed = false;
  bool m_notified = false;
  std::mutex m_mutex;
};
