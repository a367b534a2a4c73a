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

class wxMenuItem;

/// The accessible name of the window's inner control that takes the keyboard (the list's
/// table, the log pane's text), as a screen reader meets it.
wxString InnerAccessibleName(wxWindow* window);
/// ATK's number of the role called `name` ("progress bar", "notification").
int AtkRoleNamed(const char* name);
/// Whether the menu item is enabled to assistive technology (ATK's "enabled" state).
bool AccessibleEnabled(const wxMenuItem* item);

/// Counts the signals of one kind the window's accessible object emits while the counter lives: a
/// change of its name, or its becoming shown.
class AccessibleSignalCount {
 public:
  enum Kind { NameChanged, Shown };
  AccessibleSignalCount(wxWindow* window, Kind kind);
  ~AccessibleSignalCount();
  AccessibleSignalCount(const AccessibleSignalCount&) = delete;
  AccessibleSignalCount& operator=(const AccessibleSignalCount&) = delete;
  int Count() const { return m_count; }

 private:
  static void OnPropertyChange(void* object, void* values, void* self);
  static void OnStateChange(void* object, const char* state, int set, void* self);
  void* m_object = nullptr;
  unsigned long m_handler = 0;
  int m_count = 0;
};
/// The accessible name of a cell of the file list's rows (GTK's tree view as a table); `col`
/// counts the columns as shown on screen.
wxString AccessibleCellName(wxWindow* rowView, int row, int col);
