#pragma once
// The one way Kelvane talks to the user: a finished text becomes a time-stamped line of
// the log pane, and where asked also the text of the status bar's field.

#include <wx/frame.h>

#include <vector>

/// Logs the text verbatim (never as a format) as a status-level message of the frame.
void LogLine(wxFrame* frame, const wxString& text);
/// LogLine for many lines at once (a program's output): one time stamp, one append.
void LogLines(wxFrame* frame, const std::vector<wxString>& lines);
/// LogLine, then the same text in field 0 of the frame's status bar.
void LogAndShow(wxFrame* frame, const wxString& text);
/// Shows the text in field 0 of the frame's status bar only.
void ShowStatus(wxFrame* frame, const wxString& text);
/// Says the text once to a screen reader, which speaks it without a key (the end of a run,
/// a copy, an add); the log and the status bar stay as they are.
void Announce(wxFrame* frame, const wxString& text);
