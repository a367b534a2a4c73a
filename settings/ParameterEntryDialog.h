#pragma once
// A small modal dialog that asks for a list of named numbers, optionally remembering each
// one in the settings store under its own key.

#include <wx/confbase.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <vector>

/// One named number the dialog asks for.
struct NumericParameter {
  NumericParameter(double value, const wxString& name, const wxString& key)
      : value(value), name(name), key(key) {}

  double value;      ///< going in the caller's default; after OK the entered number
  wxString name;     ///< the label in front of the field
  wxString key;      ///< the settings key of the value (the caller's prefix, then the name)
  wxString entered;  ///< after OK, the field's text as the user left it
};

using NumericParameterList = std::vector<NumericParameter>;

class ParameterEntryDialog : public wxDialog {
 public:
  /// The list must outlive the dialog. The store is used only with `persistent` on.
  ParameterEntryDialog(wxWindow* parent, const wxString& title, NumericParameterList& params,
                       const wxPoint& pos, bool persistent, wxConfigBase* store);

  /// Reads every field into its parameter (text that is not one number gives 0) and, with
  /// the store in use, writes each number under its key. The OK button does this first.
  bool TransferDataFromWindow() override;

  /// The field of parameter i, in list order.
  wxTextCtrl* GetField(size_t i) const { return m_texts.at(i); }

 private:
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  NumericParameterList* m_params;
  std::vector<wxTextCtrl*> m_texts;
  bool m_useStore;
  wxConfigBase* m_store;

  wxDECLARE_CLASS(ParameterEntryDialog);
  wxDECLARE_EVENT_TABLE();
};

/// Shows the dialog modally with the store in use; true when it ended with OK, and then the
/// list holds the entered values. Without a parent the dialog is centred on the screen.
bool ShowParameterDialog(const wxString& title, NumericParameterList& params, wxConfigBase* store,
                         wxWindow* parent = nullptr, const wxPoint& pos = wxDefaultPosition);
