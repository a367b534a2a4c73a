/*
 * Carries paths from the listener's threads to the window through a locked list; the event only
 * says that some wait.
 */
#include "app/LaterStarts.h"

#include <utility>

wxDEFINE_EVENT(EVT_LATER_START, wxThreadEvent);

void LaterStarts::Listen(const wxString& channel, wxEvtHandler* window) {
  m_listener = std::make_unique<InstanceListener>(channel, [this, window](std::vector<wxString> paths) {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      // Checked under the same lock as the push, so nothing is added once Refuse has returned.
      if (m_refusing) return false;
      m_handed.push_back(std::move(paths));
    }
    wxQueueEvent(window, new wxThreadEvent(EVT_LATER_START));
    return true;
  });
}

void LaterStarts::Refuse() {
  const std::lock_guard<std::mutex> hold(m_lock);
  m_refusing = true;
}

std::vector<std::vector<wxString>> LaterStarts::TakeHanded() {
  const std::lock_guard<std::mutex> hold(m_lock);
  // Two quick hand-overs may both go to the first call, leaving the second empty.
  return std::exchange(m_handed, {});
}

// Takes no lock: the listener's callback never touches m_kept.
void LaterStarts::Keep(const std::vector<wxString>& paths) {
  m_kept.insert(m_kept.end(), paths.begin(), paths.end());
}

std::vector<wxString> LaterStarts::TakeKept() { return std::exchange(m_kept, {}); }
