#pragma once
// "ディレクトリ以下を追加" as the window holds it: the folder is listed on a thread of its
// own and its files reach the list in batches, so a folder of any size never holds the
// window; the whole add is one undo step.

#include <wx/event.h>
#include <wx/frame.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/BusyWork.h"
#include "filelist/FileRows.h"
#include "filelist/ListUndo.h"

class FileExecList;

class FolderAddSession : public BusyWork {
 public:
  /// Starts listing the files of `folder` (hidden ones too, no subfolders); the list is
  /// locked until the add ends. Returns at once.
  FolderAddSession(wxFrame* frame, FileExecList* list, UndoHistory& undo, const wxString& folder);
  /// A listing still going stops; what was added stays, as one undo step.
  ~FolderAddSession() override;
  FolderAddSession(const FolderAddSession&) = delete;
  FolderAddSession& operator=(const FolderAddSession&) = delete;

  /// Adds no further file.
  void RequestStop() override;
  /// Adds the files listed so far; at the end logs how many were added, unlocks the list and
  /// returns true.
  bool Update() override;

  /// Files handed to the window at a time, and the most batches that may wait for it.
  static constexpr size_t kBatch = 4096;
  static constexpr size_t kMaxWaiting = 8;

 private:
  void List(const wxString& folder);

  wxFrame* m_frame;
  FileExecList* m_list;
  std::unique_ptr<UndoStep> m_step;
  ListedPaths m_listed;  // the rows before the add
  long m_added = 0;
  long m_alreadyListed = 0;
  bool m_finished = false;

  std::mutex m_lock;
  std::condition_variable m_taken;
  std::vector<FileRows> m_waiting;  // batches listed, not yet added
  bool m_notified = false;
  bool m_done = false;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;  // last: it starts once everything above exists
};
