#pragma once
// Where the main window may open: geometry read from the settings file is corrected so
// that the window can always be reached and used.

#include <wx/gdicmn.h>

#include <vector>

/// The smallest window size the main window opens with.
inline constexpr int kMinWindowWidth = 200;
inline constexpr int kMinWindowHeight = 150;
/// The part of the window, from its top edge, that must lie on one display.
inline constexpr int kMinVisible = 100;

/// The stored outer rectangle corrected for the displays' client areas (`displays` in the
/// order the system lists them, the primary first). The width and height are raised to
/// 200 × 150 and then cut to the client area of the display the window is put on: the
/// display it overlaps most, else the first. The position is kept when the window's top
/// edge (its title bar) lies inside some display and a 100 × 100 piece at its top does too;
/// otherwise the window is moved the least distance into the chosen display that gives it
/// that. No displays: the rectangle with only its size raised.
wxRect PlaceOnDisplays(const wxRect& stored, const std::vector<wxRect>& displays);

/// A stored column width, or `def` when it is below 20 (a column the user could not see or
/// grab).
int UsableColumnWidth(int stored, int def);

/// The client areas of the connected displays, primary first.
std::vector<wxRect> DisplayClientAreas();
