/*
 * Shows stored output lines in a resizable, read-only text dialog that ShowRow can refill for
 * another row. It is opened with Show, so the caller carries on at once and the other windows stay
 * usable.
 */
#include "exec/RowOutputView.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "core/Accessibility.h"
#include "filelist/PathRules.h"

RowOutputView::RowOutputView(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(560, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("rowOutput")) {
  m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_text, 1, wxEXPAND | wxALL, 5);
  // Esc closes it as this button does.
  sizer->Add(new wxButton(this, wxID_CANCEL, wxString(L"閉じる")), 0, wxALL | wxALIGN_RIGHT, 5);
  SetSizer(sizer);
  AnnounceAsDialog(this);
}

void RowOutputView::ShowRow(const wxString& path, const std::vector<wxString>& lines) {
  const std::optional<RowPathParts> parts = SplitRowPath(path);
  SetTitle(wxString::Format(L"%s の出力", parts ? parts->name : path));
  wxString text;
  if (lines.empty()) text = wxString::Format(L"%s はまだ実行していません．", path);
  for (const wxString& line : lines) text << line << wxS('\n');
  // ChangeValue replaces the whole text without sending a text event; the insertion point then
  // goes to the start, so that long output is read from its first line.
  m_text->ChangeValue(text);
  m_text->SetInsertionPoint(0);
  Show();
  Raise();
}
