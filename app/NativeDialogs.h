#pragma once
// Dialogs and popup menus that the system, not the toolkit's own loop, keeps open: the
// platform-specific part of ending them from outside.

class wxDialog;
class wxMenu;

/// Asks `dialog` to end as its Cancel would when the system runs it; false when it is one of
/// the toolkit's own dialogs, which wxDialog::EndModal ends.
bool EndSystemDialog(wxDialog* dialog);
/// Closes a popup menu that is open, as Esc would.
void CloseSystemPopup(wxMenu* menu);
