#pragma once
// What a key pressed anywhere in the main window does. The frame sees every key first (its
// char hook), so the menus' accelerators reach their commands even where a pane would take
// the key for itself: GTK's text view takes Ctrl-C and Ctrl-A before the menu does.

#include <wx/menu.h>

#include <vector>

/// One accelerator of the menus: its modifiers (wxACCEL_ALT, wxACCEL_CTRL, wxACCEL_SHIFT),
/// its key code (capital letters for letters) and the menu command it sends.
struct KeyBinding {
  int flags;
  int keyCode;
  int command;
};

/// The pane that has the keyboard focus.
enum class FocusPane { List, Log, Other };

struct KeyAction {
  enum Kind {
    None,        ///< the key goes on to the focused window as usual
    Command,     ///< send the menu command `command`
    DeleteRows,  ///< delete the selected rows (the row popup's command)
    RowPopup,    ///< open the row popup at the focused row
  };
  Kind kind = None;
  int command = 0;
};

/// The action of a key given as wxKeyEvent gives it: `modifiers` wxMOD_* flags, `keyCode`
/// the key (letters as capitals). In the list, Delete deletes the selected rows and the Menu
/// key or Shift+F10 opens the row popup; in any pane, a key that is a menu accelerator (the
/// same modifiers exactly, letters in either case) sends its command; anything else is None
/// (Tab among them: the toolkit moves the focus between the list and the log itself).
KeyAction RouteKey(int modifiers, int keyCode, FocusPane focus,
                   const std::vector<KeyBinding>& menuKeys);

/// Every accelerator of the menu bar's items, submenus included.
std::vector<KeyBinding> MenuKeyBindings(const wxMenuBar& menuBar);
