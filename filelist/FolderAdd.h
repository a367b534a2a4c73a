#pragma once
// "ディレクトリ以下を追加" and "サブフォルダも含めて追加" as the window holds them: the
// folder is listed on a thread of its own and its files reach the list in batches, so a
// folder or tree of any size never holds the window; the whole add is one undo step.

#include <wx/event.h>
#include <wx/frame.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/BusyWork.h"
#include "core/Mailbox.h"
#include "filelist/FileRows.h"
#include "filelist/ListUndo.h"

class FileExecList;

class FolderAddSession : public BusyWork {
 public:
  enum class Depth { Folder, Tree };
  /// Starts listing the files of `folder` (hidden ones too): its own files in the system's
  /// order, or with `Tree` every file under it as WalkFolderTree gives them. The list is
  /// locked until the add ends. Returns at once.
  FolderAddSession(wxFrame* frame, FileExecList* list, UndoHistory& undo, const wxString& folder,
                   Depth depth = Depth::Folder);
  /// A listing still going stops; what was added stays, as one undo step.
  ~FolderAddSession() override;
  FolderAddSession(const FolderAddSession&) = delete;
  FolderAddSession& operator=(const FolderAddSession&) = delete;

  /// Adds no further file.
  void RequestStop() override;
  /// Adds the files listed so far and shows how many in the status bar; at the end logs how
  /// many were added (and the subfolders that could not be opened), unlocks the list and
  /// returns true.
  bool Update() override;

  /// Files handed to the window at a time, and the most batches that may wait for it.
  static constexpr size_t kBatch = 4096;
  static constexpr size_t kMaxWaiting = 8;

 private:
  void List(const wxString& folder, Depth depth);

  wxFrame* m_frame;
  FileExecList* m_list;
  std::unique_ptr<UndoStep> m_step;
  ListedPaths m_listed;  // the rows before the add
  long m_added = 0;
  long m_alreadyListed = 0;
  bool m_finished = false;

  // What the listing tells the window: batches of files, and at its end the subfolders
  // that could not be opened and whether it was stopped.
  struct Listed {
    std::vector<FileRows> batches;
    std::vector<wxString> unreadable;  // lines on subfolders that could not be opened
    bool cut = false;  // the listing ended at a stop, not at its end
  };
  std::atomic<bool> m_stop{false};
  Mailbox<Listed> m_mailbox;
  std::thread m_thread;  // last: it starts once everything above exists
};
