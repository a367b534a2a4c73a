#pragma once
// The log target that writes Kelvane's messages into the log pane. During a run it holds
// the lines and hands them to the pane in one piece at each flush: a text view takes one
// append of many lines far faster than many appends of one.

#include <wx/log.h>
#include <wx/textctrl.h>

#include <deque>
#include <vector>

class LogPaneTarget : public wxLogTextCtrl {
 public:
  explicit LogPaneTarget(wxTextCtrl* pane) : wxLogTextCtrl(pane), m_pane(pane) {}

  /// While held, lines wait for the next Flush() (or the release) instead of going to the
  /// pane one by one.
  void Hold(bool hold);
  void Flush() override;

  /// The active target if it is a log pane, else nothing.
  static LogPaneTarget* Active();

  /// Many lines at once, each with the time stamp of now: one piece of text instead of one
  /// log record a line (a program's output can be hundreds of thousands of lines).
  void LogLines(const std::vector<wxString>& lines);

  /// The pane keeps at most this many lines; older ones drop off the top.
  static constexpr size_t kMaxLines = 100000;

 protected:
  void DoLogText(const wxString& msg) override;

 private:
  void Append(const wxString& text, size_t lines);
  void Shorten();

  wxTextCtrl* m_pane;
  bool m_held = false;
  wxString m_pending;
  size_t m_pendingLines = 0;
  std::deque<size_t> m_lengths;  // the characters of each line in the pane, its end included
  size_t m_chars = 0;            // their sum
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
