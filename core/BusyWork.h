#pragma once
// Work that has the list to itself while it goes on beside the window: a run, a copy, a
// folder's add. The main window owns one at a time and ends it in one place.

#include <wx/event.h>

#include <memory>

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
  /// Whether the menu command `id` may be given meanwhile (Stop and quit always may).
  virtual bool Allows(int WXUNUSED(id)) const { return false; }
};

/// The busy work a window has, and how many of its reports wait to be shown. Each report is
/// one update, as the work expects (it may tell something new only once its last report
/// was taken), shown at one of the window's idle turns: the toolkit hands every queued
/// event over in one go, so reports shown as they come would keep input, timers and drawing
/// waiting whenever they come faster than they are shown.
class BusySlot {
 public:
  void Start(std::unique_ptr<BusyWork> work) {
    m_work = std::move(work);
    m_reports = 0;
  }
  bool Busy() const { return m_work != nullptr; }
  /// Whether the work that goes on lets the menu command `id` be given.
  bool Allows(int id) const { return m_work && m_work->Allows(id); }
  /// Asks the work, if any, to stop.
  void RequestStop() {
    if (m_work) m_work->RequestStop();
  }
  /// A report came (EVT_BUSY_REPORT).
  void Reported() { ++m_reports; }
  /// Whether a report waits to be shown.
  bool ReportWaits() const { return m_reports > 0; }
  /// Shows one waiting report. True when the work has ended with it and is gone.
  bool ShowOneReport() {
    if (m_reports == 0) return false;
    --m_reports;
    if (!m_work || !m_work->Update()) return false;
    m_work.reset();
    return true;
  }
  /// Ends a work still going (its destructor stops it) before the window goes.
  void End() { m_work.reset(); }

 private:
  std::unique_ptr<BusyWork> m_work;
  int m_reports = 0;
};
