#include "settings/ParameterEntryDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/Accessibility.h"
#include "settings/NumberText.h"

wxIMPLEMENT_CLASS(ParameterEntryDialog, wxDialog);

wxBEGIN_EVENT_TABLE(ParameterEntryDialog, wxDialog)
  EVT_BUTTON(wxID_OK, ParameterEntryDialog::OnOK)
  EVT_BUTTON(wxID_CANCEL, ParameterEntryDialog::OnCancel)
wxEND_EVENT_TABLE()

ParameterEntryDialog::ParameterEntryDialog(wxWindow* parent, const wxString& title,
                                           NumericParameterList& params, const wxPoint& pos,
                                           bool persistent, wxConfigBase* store)
    : wxDialog(parent, wxID_ANY, title, pos, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxS("dialog")),
      m_params(&params),
      m_texts(params.size(), nullptr),
      m_useStore(persistent && store != nullptr),
      m_store(m_useStore ? store : nullptr) {
  wxBusyCursor busy;
  auto* top = new wxBoxSizer(wxVERTICAL);
  for (size_t i = 0; i < params.size(); ++i) {
    const NumericParameter& param = params[i];
    double shown = param.value;
    if (m_useStore) {
      // A stored entry that is not a finite number in the C format leaves the caller's
      // default. (The store's own Read of a double also takes "2,5" where the locale
      // writes numbers so; the file must mean the same in every locale.)
      wxString storedText;
      if (m_store->Read(param.key, &storedText)) {
        const std::optional<double> stored = ParseNumber(storedText);
        if (stored && std::isfinite(*stored)) shown = *stored;
      }
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // At least 50 pixels wide, wider where the name needs it, so that no label is cut off.
    auto* label = new wxStaticText(this, wxID_ANY, param.name, wxDefaultPosition, wxDefaultSize, 0,
                                   wxS("staticText"));
    label->SetMinSize(wxSize(std::max(50, label->GetBestSize().x), -1));
    row->Add(label, 0, wxLEFT | wxCENTER, 10);
    m_texts[i] = new wxTextCtrl(this, wxID_ANY, NumberText(shown), wxDefaultPosition,
                                wxSize(50, -1), wxTE_RIGHT, wxDefaultValidator, wxS("text"));
    NameAfterLabel(label, m_texts[i]);
    row->Add(m_texts[i], 1, wxLEFT | wxRIGHT | wxCENTER, 10);
    top->Add(row, 1, wxEXPAND | wxALL, 5);
  }
  top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxCENTER, 10);
  SetSizer(top, true);
  SetAutoLayout(true);
  top->SetSizeHints(this);
  top->Fit(this);
  Centre(wxBOTH);
  AnnounceAsDialog(this);
  // Typing goes to the first number, whole, rather than to the OK button.
  if (!m_texts.empty()) {
    m_texts.front()->SetFocus();
    m_texts.front()->SelectAll();
  }
}

bool ParameterEntryDialog::TransferDataFromWindow() {
  for (size_t i = 0; i < m_texts.size(); ++i) {
    NumericParameter& param = (*m_params)[i];
    param.entered = m_texts[i]->GetValue();
    param.value = ParseNumber(param.entered).value_or(0.0);
    if (m_useStore) m_store->Write(param.key, StoredNumberText(param.value));
  }
  return true;
}

void ParameterEntryDialog::OnOK(wxCommandEvent& WXUNUSED(event)) {
  TransferDataFromWindow();
  EndModal(wxID_OK);
}

void ParameterEntryDialog::OnCancel(wxCommandEvent& WXUNUSED(event)) { EndModal(wxID_CANCEL); }

bool ShowParameterDialog(const wxString& title, NumericParameterList& params, wxConfigBase* store,
                         wxWindow* parent, const wxPoint& pos) {
  ParameterEntryDialog dialog(parent, title, params, pos, true, store);
  return dialog.ShowModal() == wxID_OK;
}
