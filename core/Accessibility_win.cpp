// Windows: the labels, dialogs and status bar are the system's own controls, which screen
// readers read already: a field takes its name from the label just before it among its
// siblings, so the field only has to follow its label.
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "core/Accessibility.h"

void NameAfterLabel(wxStaticText* label, wxWindow* field) {
  if (label && field && label->GetParent() == field->GetParent()) field->MoveAfterInTabOrder(label);
}

void AnnounceAsDialog(wxDialog*) {}

void ShowStatusToAssistiveTechnology(wxWindow*, const wxString&) {}
