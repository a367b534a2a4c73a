#pragma once
// The paths that later starts hand over to the running window: taken by the listener on
// its own thread, passed to the window by an event, and kept while the list is busy.

#include <wx/event.h>

#include <memory>
#include <mutex>
#include <vector>

#include "app/InstanceChannel.h"

/// Sent to the window when a later start has handed paths over.
wxDECLARE_EVENT(EVT_LATER_START, wxThreadEvent);

class LaterStarts {
 public:
  /// Listens on `channel`; each later start's paths are kept and `window` gets
  /// EVT_LATER_START.
  void Listen(const wxString& channel, wxEvtHandler* window);
  /// Takes no further hand-over.
  void Stop() { m_listener.reset(); }
  /// Refuses every later hand-over (the window is quitting): the later start gets no
  /// confirmation and opens its own window, so its paths are not lost with this one.
  void Refuse();
  /// The paths of each hand-over since the last call.
  std::vector<std::vector<wxString>> TakeHanded();
  /// Keeps `paths` until the list is free again.
  void Keep(const std::vector<wxString>& paths);
  /// The paths kept, now to be added.
  std::vector<wxString> TakeKept();

 private:
  std::mutex m_lock;
  bool m_refusing = false;
  std::vector<std::vector<wxString>> m_handed;   // from the listener, not yet taken
  std::vector<wxString> m_kept;                  // the window's own: handed while busy
  std::unique_ptr<InstanceListener> m_listener;  // last: it goes first
};
