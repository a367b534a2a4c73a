#pragma once
// What a screen reader learns of Kelvane's windows where the toolkit's own controls leave it
// unsaid. On Windows the controls are the system's and already say it; on GTK some of the
// toolkit's controls are drawn by the toolkit itself, with nothing for the accessibility bus.

class wxDialog;
class wxStaticText;
class wxString;
class wxWindow;

/// The label's text becomes the field's accessible name, and the label is the field's label
/// (on GTK its mnemonic widget), so a screen reader says what the field is for. The field
/// comes right after its label in the tab order.
void NameAfterLabel(wxStaticText* label, wxWindow* field);
/// The window is a dialog to assistive technology (GTK announces the toolkit's dialogs as
/// frames).
void AnnounceAsDialog(wxDialog* dialog);
/// The status bar is a status bar to assistive technology and its accessible name is
/// `text`; each change of the name reaches a screen reader as an event.
void ShowStatusToAssistiveTechnology(wxWindow* statusBar, const wxString& text);
/// The window is called `name` to assistive technology: on GTK its inner control that takes
/// the keyboard (a list's table, a text pane's text) is.
void NameForAssistiveTechnology(wxWindow* window, const wxString& name);
/// Says `text` once to a screen reader without a key being pressed: `notice`, a small child
/// window kept for this (hidden until the first notice), is shown as a notification named
/// `text`, which a screen reader speaks when it appears.
void AnnounceToAssistiveTechnology(wxWindow* notice, const wxString& text);
