#pragma once
// The dialogs open over the main window, each turning a loop of its own inside the window's:
// the window must not go while one of them is on the stack. A quit request from outside
// (a logout, `kill`) first ends them, innermost first, as their Cancel would.

/// Starts noting the modal dialogs shown; later calls do nothing.
void TrackModalDialogs();
/// True while a modal dialog is open. When one is, the innermost is asked to end as by
/// Cancel (once; a dialog that was asked is left to end); ask again on a later turn of the
/// loop until this is false.
bool CancelModalDialogs();
