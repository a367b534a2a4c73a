#pragma once
// Answers the filter's parameter dialog the way a person would: types the increment and
// presses OK.

#include <wx/modalhook.h>

#include <functional>

#include "settings/ParameterEntryDialog.h"

inline void AnswerFilterDialog(int increment, const std::function<void()>& action) {
  class Hook : public wxModalDialogHook {
   public:
    explicit Hook(int increment) : m_increment(increment) { Register(); }
    ~Hook() override { Unregister(); }

   protected:
    int Enter(wxDialog* dlg) override {
      auto* params = dynamic_cast<ParameterEntryDialog*>(dlg);
      if (!params) return wxID_CANCEL;
      params->GetField(0)->SetValue(wxString::Format("%d", m_increment));
      params->TransferDataFromWindow();
      return wxID_OK;
    }
    void Exit(wxDialog*) override {}

   private:
    int m_increment;
  } hook(increment);
  action();
}
