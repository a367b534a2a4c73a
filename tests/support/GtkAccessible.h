#pragma once
// What GTK's accessibility objects (ATK) say of a window: what a screen reader gets.

#include <wx/string.h>

class wxWindow;

/// ATK's roles the tests look for (atkobject.h).
enum class AtkRole { Dialog = 16, Frame = 22, StatusBar = 53 };

/// The accessible name of the window's widget.
wxString AccessibleName(wxWindow* window);
/// The accessible role of the window's widget, as ATK's number.
int AccessibleRole(wxWindow* window);
/// The name of the object the window's accessible is labelled by, or empty.
wxString LabelledBy(wxWindow* window);
/// The accessible name of a cell of the file list's rows (GTK's tree view as a table).
wxString AccessibleCellName(wxWindow* rowView, int row, int col);
