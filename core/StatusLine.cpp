#include "core/StatusLine.h"

#include "core/Accessibility.h"

StatusLine::StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name) {
  ShowStatusToAssistiveTechnology(this, wxString());
}

wxString StatusLine::SpokenText() const {
  wxString text;
  for (int i = 0; i < GetFieldsCount(); ++i) {
    const wxString field = GetStatusText(i);
    if (field.empty()) continue;
    if (!text.empty()) text += L"\u3000";
    text += field;
  }
  return text;
}

void StatusLine::DoUpdateStatusText(int field) {
  wxStatusBar::DoUpdateStatusText(field);
  ShowStatusToAssistiveTechnology(this, SpokenText());
}
