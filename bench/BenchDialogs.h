#pragma once
// Answers the filter's parameter dialog the way a person would: types the increment into
// its first field and presses OK. It looks at the dialog only as a window holding a text
// field, so it works whichever dialog class asks.

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <functional>

inline wxTextCtrl* FirstTextField(wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
    if (wxTextCtrl* inner = FirstTextField(child)) return inner;
  }
  return nullptr;
}

/// Runs `action`; every modal dialog it shows meanwhile gets `increment` typed into its
/// first text field and ends with OK. Gives how many dialogs were answered so.
inline int AnswerFilterDialog(int increment, const std::function<void()>& action) {
  class Hook : public wxModalDialogHook {
   public:
    explicit Hook(int increment) : m_increment(increment) { Register(); }
    ~Hook() override { Unregister(); }
    int answered = 0;

   protected:
    int Enter(wxDialog* dlg) override {
      wxTextCtrl* field = FirstTextField(dlg);
      if (!field) {
        std::fprintf(stderr, "filter: a dialog without a text field, cancelled\n");
        return wxID_CANCEL;
      }
      field->SetValue(wxString::Format("%d", m_increment));
      dlg->TransferDataFromWindow();
      ++answered;
      return wxID_OK;
    }
    void Exit(wxDialog*) override {}

   private:
    int m_increment;
  } hook(increment);
  action();
  return hook.answered;
}
