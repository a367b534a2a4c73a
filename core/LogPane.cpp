/*
 * Appends log text to the pane and remembers each line's length, so that old lines can be cut by
 * character count without reading the pane. DoLogText and LogLines pass text straight to Append
 * or, while held, collect it in m_pending until Flush. Text and line count must agree, since
 * Append measures as many lines as it is told.
 */
#include "core/LogPane.h"

#include <wx/datetime.h>

void LogPaneTarget::Hold(bool hold) {
  m_held = hold;
  if (!hold) Flush();
}

void LogPaneTarget::Flush() {
  wxLogTextCtrl::Flush();
  if (m_pending.empty()) return;
  wxString text;
  text.swap(m_pending);
  const size_t lines = m_pendingLines;
  m_pendingLines = 0;
  Append(text, lines);
}

LogPaneTarget* LogPaneTarget::Active() {
  return dynamic_cast<LogPaneTarget*>(wxLog::GetActiveTarget());
}

void LogPaneTarget::Append(const wxString& text, size_t lines) {
  // A pane emptied by someone else starts the count anew.
  if (static_cast<size_t>(m_pane->GetLastPosition()) < m_chars) {
    m_lengths.clear();
    m_chars = 0;
  }
  m_pane->AppendText(text);
  size_t start = 0;
  for (size_t i = 0; i < lines; ++i) {
    size_t end = text.find(wxS('\n'), start);
    if (end == wxString::npos) end = text.length() - 1;
    // The line end counts too: "ab\ncd\n" with two lines stores 3 and 3.
    m_lengths.push_back(end + 1 - start);
    m_chars += end + 1 - start;
    start = end + 1;
  }
  Shorten();
}

void LogPaneTarget::Shorten() {
  // Cut a tenth more than needed, so that the pane is not cut again for every new line.
  if (m_lengths.size() <= kMaxLines) return;
  size_t chars = 0;
  // At 100001 lines, 10001 go and 90000 stay.
  while (m_lengths.size() > kMaxLines - kMaxLines / 10) {
    chars += m_lengths.front();
    m_lengths.pop_front();
  }
  m_chars -= chars;
  m_pane->Remove(0, static_cast<long>(chars));
}

void LogPaneTarget::DoLogText(const wxString& msg) {
  // A message may hold line breaks itself: "a\nb" counts as two lines.
  const size_t lines = 1 + msg.Freq(wxS('\n'));
  if (!m_held) {
    Append(msg + wxS('\n'), lines);
    return;
  }
  m_pending += msg;
  m_pending += wxS('\n');
  m_pendingLines += lines;
}

void LogPaneTarget::LogLines(const std::vector<wxString>& lines) {
  if (lines.empty()) return;
  wxString stamp;
  TimeStamp(&stamp);
  wxString text;
  size_t count = 0;
  for (const wxString& line : lines) {
    text += stamp;
    text += line;
    text += wxS('\n');
    count += 1 + line.Freq(wxS('\n'));
  }
  if (!m_held) {
    Append(text, count);
    return;
  }
  m_pending += text;
  m_pendingLines += count;
}
