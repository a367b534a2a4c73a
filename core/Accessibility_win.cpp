// Windows: the labels, dialogs and status bar are the system's own controls, which screen
// readers read already: a field takes its name from the label just before it among its
// siblings, so the field only has to follow its label.
#include <wx/dialog.h>
#include <wx/msw/wrapwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/Accessibility.h"

void NameAfterLabel(wxStaticText* label, wxWindow* field) {
  if (label && field && label->GetParent() == field->GetParent()) field->MoveAfterInTabOrder(label);
}

void AnnounceAsDialog(wxDialog*) {}

void ShowStatusToAssistiveTechnology(wxWindow*, const wxString&) {}

void NameForAssistiveTechnology(wxWindow* window, const wxString& name) {
  // A control without a label before it is named by its window text; a text pane's window
  // text is its content, so it keeps the name the system gives it.
  if (window && !dynamic_cast<wxTextCtrl*>(window)) window->SetLabel(name);
}

void AnnounceToAssistiveTechnology(wxWindow* notice, const wxString& text) {
  if (!notice) return;
  notice->SetLabel(text);
  notice->Show();
  ::NotifyWinEvent(EVENT_SYSTEM_ALERT, static_cast<HWND>(notice->GetHWND()), OBJID_CLIENT,
                   CHILDID_SELF);
}
