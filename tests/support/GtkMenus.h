#pragma once
// What GTK shows on its own, outside wx's reach: the menus of popup windows, such as the
// text view's context menu of the log pane.

#include <wx/string.h>

#include <vector>

/// The labels (with GTK's "_" mnemonics) of the menu items in every visible popup window.
std::vector<wxString> VisiblePopupMenuItems();
