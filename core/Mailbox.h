#pragma once
// What work on a thread of its own (a run, a copy, a folder's add) tells the window: the
// worker adds to one report that waits, the window takes all of it at once. The end of the
// work travels in the same hand-over as its last data, so a window that takes a report at
// any moment never sees "done" without what came before it.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>

template <typename Report>
class Mailbox {
 public:
  /// `notify` is called on the worker's thread when a report waits and the window has
  /// taken the last one (so one notice waits at most); it must only post an event. The
  /// worker waits in Post while the report that waits weighs `limit` or more.
  explicit Mailbox(std::function<void()> notify, size_t limit = std::numeric_limits<size_t>::max())
      : m_notify(std::move(notify)), m_limit(limit) {}
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  /// Worker: waits for room, then `fill(report)` adds to the report that waits and
  /// `weight` counts against the limit. False, with nothing added, once the window is gone.
  template <typename Fill>
  bool Post(size_t weight, Fill&& fill) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_taken.wait(hold, [this] { return m_weight < m_limit || m_released || m_abandoned; });
    if (m_abandoned) return false;
    fill(m_report);
    m_weight += weight;
    NotifyOnce(hold);
    return true;
  }
  /// Worker: the last report: `fill` adds the last data and the end together. Never waits.
  template <typename Fill>
  void Finish(Fill&& fill) {
    std::unique_lock<std::mutex> hold(m_lock);
    fill(m_report);
    m_done = true;
    NotifyOnce(hold);
  }

  struct Taken {
    Report report;
    /// The work has ended: this report holds the last of its data.
    bool done = false;
  };
  /// Window: everything reported since the last call (an empty report when nothing was).
  Taken Take() {
    Taken out;
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      out.report = std::exchange(m_report, Report{});
      out.done = m_done;
      m_weight = 0;
      m_notified = false;
    }
    m_taken.notify_all();
    return out;
  }
  /// Window: the worker no longer waits for room (it is asked to stop and should end
  /// quickly, telling what it still has).
  void Release() {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_released = true;
    }
    m_taken.notify_all();
  }
  /// Window: it takes nothing more; the worker no longer waits for room or notifies.
  void Abandon() {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_abandoned = true;
    }
    m_taken.notify_all();
  }
  /// The weight of the report that waits (tests).
  size_t Weight() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_weight;
  }

 private:
  void NotifyOnce(std::unique_lock<std::mutex>& hold) {
    if (m_notified || m_abandoned) return;
    m_notified = true;
    hold.unlock();
    m_notify();
  }

  const std::function<void()> m_notify;
  const size_t m_limit;
  mutable std::mutex m_lock;
  std::condition_variable m_taken;
  Report m_report{};
  size_t m_weight = 0;
  bool m_done = false;
  bool m_notified = false;
  bool m_released = false;
  bool m_abandoned = false;
};
