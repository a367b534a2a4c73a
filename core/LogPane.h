#pragma once
// The log target that writes Kelvane's messages into the log pane. During a run it holds
// the lines and hands them to the pane in one piece at each flush: a text view takes one
// append of many lines far faster than many appends of one.

#include <wx/log.h>
#include <wx/textctrl.h>

class LogPaneTarget : public wxLogTextCtrl {
 public:
  explicit LogPaneTarget(wxTextCtrl* pane) : wxLogTextCtrl(pane), m_pane(pane) {}

  /// While held, lines wait for the next Flush() (or the release) instead of going to the
  /// pane one by one.
  void Hold(bool hold);
  void Flush() override;

  /// The active target if it is a log pane, else nothing.
  static LogPaneTarget* Active();

 protected:
  void DoLogText(const wxString& msg) override;

 private:
  wxTextCtrl* m_pane;
  bool m_held = false;
  wxString m_pending;
};

/// Holds the active log pane's lines for one scope (a run) and shows them at the end.
class ScopedLogHold {
 public:
  ScopedLogHold() : m_target(LogPaneTarget::Active()) {
    if (m_target) m_target->Hold(true);
  }
  ~ScopedLogHold() {
    if (m_target) m_target->Hold(false);
  }
  ScopedLogHold(const ScopedLogHold&) = delete;
  ScopedLogHold& operator=(const ScopedLogHold&) = delete;

 private:
  LogPaneTarget* m_target;
};
