#pragma once
// The copy command: every listed file copied into one folder, on a thread of its own, the
// targets written into the rows' filter texts as the copies are made.

#include <wx/event.h>
#include <wx/frame.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "core/BusyWork.h"
#include "core/Mailbox.h"

class FileExecList;

/// Copies each of `sources` into `folder` (see CopyFileSafely), in order: `copied(index,
/// target)` for each file copied, `log` with the reason any other was not. A second source
/// that would land on a file this call already copied is skipped. Once `stop` says so, the
/// file in hand is given up (what was there stays) and no further one is copied. Gives the
/// count copied.
int CopyFilesTo(const std::vector<wxString>& sources, const wxString& folder,
                const std::function<void(const wxString&)>& log,
                const std::function<void(size_t index, const wxString& target)>& copied,
                const std::function<bool()>& stop);

/// A copy of the list's files as the window holds it: the list is locked meanwhile, and
/// what the copy did reaches the log and the rows by events.
class CopySession : public BusyWork {
 public:
  /// Starts copying every row's file into `folder`; returns at once.
  CopySession(wxFrame* frame, FileExecList* list, const wxString& folder);
  /// A copy still going stops, the file in hand given up.
  ~CopySession() override;
  CopySession(const CopySession&) = delete;
  CopySession& operator=(const CopySession&) = delete;

  /// Gives up the file in hand and copies no further one.
  void RequestStop() override { m_stop = true; }
  /// Shows what the copy reported; at its end logs the count, unlocks the list and returns
  /// true.
  bool Update() override;

 private:
  // What the copy tells the window: log lines, the rows copied and, at its end, the count.
  struct Copied {
    std::vector<wxString> lines;
    std::vector<std::pair<size_t, wxString>> targets;
    int count = 0;
  };

  wxFrame* m_frame;
  FileExecList* m_list;
  std::atomic<bool> m_stop{false};
  Mailbox<Copied> m_mailbox;
  bool m_finished = false;
  std::thread m_thread;  // last: it starts once everything above exists
};
