#pragma once
// Scrolling the list sideways: the native Windows list takes pixels, the toolkit's own list
// on GTK scrolls by its scroll units and ignores a sideways ScrollList.

class wxListCtrl;

/// Scrolls `list` by `dx` pixels to the right (left when negative).
void ScrollListSideways(wxListCtrl* list, int dx);
