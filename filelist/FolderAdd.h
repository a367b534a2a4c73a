#pragma once
// "ディレクトリ以下を追加" and "サブフォルダも含めて追加" as the window holds them, and the
// paths Kelvane is started with or handed by a later start: the folder is listed (the paths
// looked at) on a thread of its own and the files reach the list in batches, so a folder,
// tree or hand-over of any size never holds the window; the whole add is one undo step.

#include <wx/event.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/BusyWork.h"
#include "core/Mailbox.h"
#include "core/NamedLines.h"
#include "filelist/FileRows.h"
#include "filelist/ListUndo.h"

class FileExecList;

class FolderAddSession : public BusyWork {
 public:
  enum class Depth { Folder, Tree };
  /// Starts listing the files of `folder` (hidden ones too): its own files in the system's
  /// order, or with `Tree` every file under it as WalkFolderTree gives them; with
  /// `onlyExtension` only the files of that extension (TakesFolderFile). The list is locked
  /// until the add ends. Returns at once.
  FolderAddSession(wxFrame* frame, FileExecList* list, UndoHistory& undo, const wxString& folder,
                   Depth depth = Depth::Folder, const wxString& onlyExtension = wxString());
  /// Starts adding `paths` (relative ones taken in `base`) in their order: a file as it is, a
  /// folder's own files in natural name order (SortFolderFiles), with `onlyExtension` only
  /// those of that extension; a path that cannot be added is logged with the system's
  /// reason (NamedLines). Nothing is logged of the count when nothing was added.
  FolderAddSession(wxFrame* frame, FileExecList* list, UndoHistory& undo,
                   std::vector<wxString> paths, const wxString& base,
                   const wxString& onlyExtension = wxString());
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
  /// How long one turn of the window may put rows into the list (at least one slice a
  /// turn), and the rows of one slice: the view is told of each new row, which costs it
  /// about 10-25 µs, so a whole batch would hold a turn 40-100 ms.
  static constexpr std::chrono::milliseconds kTurn{8};
  static constexpr size_t kRowsPerChange = 256;

 private:
  /// Takes what the listing reported: its batches wait in m_pending, its end in m_end.
  void TakeListed();
  /// Lists what `each` finds (it is called with the function that adds one path and the
  /// lines of what could not be read), then ends the add.
  void Collect(const std::function<void(const std::function<bool(const wxString&)>& add,
                                        NamedLines& unreadable)>& each,
               const wchar_t* unreadableFormat);
  void Start(std::function<void()> work);

  wxFrame* m_frame;
  FileExecList* m_list;
  std::unique_ptr<UndoStep> m_step;
  ListedPaths m_listed;  // the rows before the add
  long m_added = 0;
  std::chrono::steady_clock::time_point m_statusShown;  // when the count was last shown
  long m_alreadyListed = 0;
  bool m_finished = false;
  bool m_quietWhenEmpty = false;  // given paths: no count when nothing was added

  // What the listing tells the window: batches of files, and at its end the subfolders
  // that could not be opened and whether it was stopped.
  struct Listed {
    std::vector<FileRows> batches;
    std::vector<wxString> unreadable;  // lines on subfolders that could not be opened
    bool cut = false;  // the listing ended at a stop, not at its end
  };
  std::deque<FileRows> m_pending;  // taken from the listing, not yet in the list
  std::optional<Listed> m_end;      // the listing's last report, once it came
  std::atomic<bool> m_stop{false};
  bool m_cutWalk = false;  // the listing's own: a tree's walk ended at a stop
  Mailbox<Listed> m_mailbox;
  std::thread m_thread;  // last: it starts once everything above exists
};
