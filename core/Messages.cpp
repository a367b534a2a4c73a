#include "core/Messages.h"

#include <wx/log.h>

void LogLine(wxFrame* frame, const wxString& text) { wxLogStatus(frame, "%s", text); }

void LogAndShow(wxFrame* frame, const wxString& text) {
  LogLine(frame, text);
  ShowStatus(frame, text);
}

void ShowStatus(wxFrame* frame, const wxString& text) {
  if (frame && frame->GetStatusBar()) frame->SetStatusText(text, 0);
}
