/*
 * Extends the status bar so that its fields are also told to assistive technology as one joined
 * string. A changed field arrives in DoUpdateStatusText, which leads to TellSpoken unless
 * SetStatusTexts is holding it back for a batch. The progress gauge is a child window laid over
 * the last field, and notices go through a hidden child so that the fields stay untouched.
 */
#include "core/StatusLine.h"

#include <wx/stattext.h>

#include <algorithm>

#include "core/Accessibility.h"

StatusLine::StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name) {
  ShowStatusToAssistiveTechnology(this, wxString());
  // Empty and one pixel small: it draws nothing, it only carries the notices.
  m_notice = new wxStaticText(this, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(1, 1));
  m_notice->Hide();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Lets the base class handle the resize as well.
    event.Skip();
    PlaceProgress();
  });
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

void StatusLine::ShowProgress(int done, int total) {
  if (!m_progress) {
    m_progress = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxDefaultSize,
                             wxGA_HORIZONTAL | wxGA_SMOOTH);
    NameForAssistiveTechnology(m_progress, L"進行状況");
  }
  PlaceProgress();
  // The range is at least 1 and is set before the value, which is clamped to it: done 5 of total 0
  // shows 1 of 1.
  if (m_progress->GetRange() != std::max(1, total)) m_progress->SetRange(std::max(1, total));
  const int value = std::min(std::max(0, done), m_progress->GetRange());
  if (m_progress->GetValue() != value) m_progress->SetValue(value);
}

void StatusLine::HideProgress() {
  if (!m_progress) return;
  // Destroyed, not hidden, so a null pointer means no bar and the next ShowProgress makes a new
  // one.
  m_progress->Destroy();
  m_progress = nullptr;
}

void StatusLine::PlaceProgress() {
  if (!m_progress) return;
  wxRect rect;
  if (GetFieldRect(GetFieldsCount() - 1, rect)) m_progress->SetSize(rect.Deflate(1));
}

void StatusLine::Announce(const wxString& text) { AnnounceToAssistiveTechnology(m_notice, text); }

void StatusLine::SetStatusTexts(const std::vector<wxString>& texts) {
  m_holdSpoken = true;
  for (size_t i = 0; i < texts.size() && static_cast<int>(i) < GetFieldsCount(); ++i)
    if (GetStatusText(static_cast<int>(i)) != texts[i])
      SetStatusText(texts[i], static_cast<int>(i));
  // Released before telling, so that later changes of a single field are spoken again.
  m_holdSpoken = false;
  TellSpoken();
}

void StatusLine::TellSpoken() {
  const wxString spoken = SpokenText();
  // Repainting or rewriting the same text causes no new announcement.
  if (spoken == m_spoken) return;
  m_spoken = spoken;
  ShowStatusToAssistiveTechnology(this, spoken);
}

void StatusLine::DoUpdateStatusText(int field) {
  wxStatusBar::DoUpdateStatusText(field);
  if (!m_holdSpoken) TellSpoken();
}
