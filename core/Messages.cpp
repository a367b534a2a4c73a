/*
 * Routes finished texts to the log, the status bar or a screen reader; the last two are skipped
 * when the frame is null or lacks the bar they need.
 */
#include "core/Messages.h"

#include <wx/log.h>

#include "core/LogPane.h"
#include "core/StatusLine.h"

// Passed through "%s" so that a percent sign in the text is not read as a format.
void LogLine(wxFrame* frame, const wxString& text) { wxLogStatus(frame, "%s", text); }

void LogLines(wxFrame* frame, const std::vector<wxString>& lines) {
  if (LogPaneTarget* pane = LogPaneTarget::Active()) {
    pane->LogLines(lines);
    return;
  }
  for (const wxString& line : lines) LogLine(frame, line);
}

void LogAndShow(wxFrame* frame, const wxString& text) {
  LogLine(frame, text);
  ShowStatus(frame, text);
}

void ShowStatus(wxFrame* frame, const wxString& text) {
  if (frame && frame->GetStatusBar()) frame->SetStatusText(text, 0);
}

void Announce(wxFrame* frame, const wxString& text) {
  if (auto* line = frame ? dynamic_cast<StatusLine*>(frame->GetStatusBar()) : nullptr)
    line->Announce(text);
}
