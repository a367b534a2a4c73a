#include "core/LogPane.h"

void LogPaneTarget::Hold(bool hold) {
  m_held = hold;
  if (!hold) Flush();
}

void LogPaneTarget::Flush() {
  wxLogTextCtrl::Flush();
  if (m_pending.empty()) return;
  wxString text;
  text.swap(m_pending);
  m_pane->AppendText(text);
}

LogPaneTarget* LogPaneTarget::Active() {
  return dynamic_cast<LogPaneTarget*>(wxLog::GetActiveTarget());
}

void LogPaneTarget::DoLogText(const wxString& msg) {
  if (!m_held) {
    m_pane->AppendText(msg + wxS('\n'));
    return;
  }
  m_pending += msg;
  m_pending += wxS('\n');
}
