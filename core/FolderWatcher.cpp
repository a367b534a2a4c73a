/*
 * Carries events from the watcher's thread to the window under one mutex; m_notified lets a single
 * notice out between two calls of Take, however many events arrive.
 */
#include "core/FolderWatcher.h"

void FolderEventQueue::Push(FolderEvent event) {
  bool notify = false;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_overflowed) return;
    if (m_events.size() >= FolderWatcher::kMaxWaiting) {
      // The window is far behind: what waits says no more than "check everything".
      m_events.clear();
      m_events.push_back(FolderEvent{FolderEvent::Kind::Lost, wxString()});
      m_overflowed = true;
    } else {
      m_events.push_back(std::move(event));
    }
    notify = !m_notified;
    m_notified = true;
  }
  // Called with the mutex released, so a notify that calls Take directly cannot deadlock.
  if (notify && m_notify) m_notify();
}

std::vector<FolderEvent> FolderEventQueue::Take() {
  std::lock_guard<std::mutex> hold(m_mutex);
  std::vector<FolderEvent> out;
  out.swap(m_events);
  m_overflowed = false;
  m_notified = false;
  return out;
}
