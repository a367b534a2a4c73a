#pragma once
// Work that has the list to itself while it goes on beside the window: a run, a copy, a
// folder's add. The main window owns one at a time and ends it in one place.

#include <wx/event.h>

/// Sent to the main window (from the work's own thread) when the work has something to
/// show; the window's handler calls BusyWork::Update.
wxDECLARE_EVENT(EVT_BUSY_REPORT, wxThreadEvent);

class BusyWork {
 public:
  virtual ~BusyWork() = default;
  /// Ends the work as soon as it can; it then finishes as usual.
  virtual void RequestStop() = 0;
  /// Shows what the work reported. Once it has ended, says so, gives the list back and
  /// returns true: the work is done and can go.
  virtual bool Update() = 0;
};
