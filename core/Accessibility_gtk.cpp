// GTK: the toolkit's dialogs are GtkWindows (announced as frames), its status bar is drawn
// by itself (a nameless panel) and its labels are not tied to their fields. ATK's setters
// fill that in. GTK's and ATK's functions are looked up in the process, which the toolkit
// has linked with both (the build needs no GTK headers).
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "core/Accessibility.h"
#include "core/GtkLookup.h"

namespace {
// ATK's enums (atkobject.h, atkrelationtype.h), stable since ATK 1.x.
constexpr int kRoleDialog = 16;
constexpr int kRoleStatusBar = 53;
constexpr int kRelationLabelFor = 3;
constexpr int kRelationLabelledBy = 4;

/// The ATK object of a window's GTK widget, or null.
void* AccessibleOf(wxWindow* window) {
  static auto* get = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
  if (!get || !window || !window->GetHandle()) return nullptr;
  return get(window->GetHandle());
}

void SetRole(void* accessible, int role) {
  static auto* set = GtkFunction<void(void*, int)>("atk_object_set_role");
  if (set && accessible) set(accessible, role);
}

void SetName(void* accessible, const wxString& name) {
  static auto* set = GtkFunction<void(void*, const char*)>("atk_object_set_name");
  if (set && accessible) set(accessible, name.utf8_str());
}
}  // namespace

void NameAfterLabel(wxStaticText* label, wxWindow* field) {
  static auto* mnemonic = GtkFunction<void(void*, void*)>("gtk_label_set_mnemonic_widget");
  static auto* relate = GtkFunction<int(void*, int, void*)>("atk_object_add_relationship");
  if (!label || !field || !label->GetHandle() || !field->GetHandle()) return;
  // Tab goes from field to field in the order of their labels.
  if (label->GetParent() == field->GetParent()) field->MoveAfterInTabOrder(label);
  if (mnemonic) mnemonic(label->GetHandle(), field->GetHandle());
  void* labelObject = AccessibleOf(label);
  void* fieldObject = AccessibleOf(field);
  SetName(fieldObject, label->GetLabelText());
  if (relate && labelObject && fieldObject) {
    relate(labelObject, kRelationLabelFor, fieldObject);
    relate(fieldObject, kRelationLabelledBy, labelObject);
  }
}

void AnnounceAsDialog(wxDialog* dialog) { SetRole(AccessibleOf(dialog), kRoleDialog); }

void ShowStatusToAssistiveTechnology(wxWindow* statusBar, const wxString& text) {
  void* accessible = AccessibleOf(statusBar);
  SetRole(accessible, kRoleStatusBar);
  SetName(accessible, text);
}

void NameForAssistiveTechnology(wxWindow* window, const wxString& name) {
  static auto* get = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
  if (!get || !window || !window->GetHandle()) return;
  // The list's table is GTK's tree view inside a scrolled window; a text pane's text view is
  // the widget the toolkit connects its events to.
  auto* list = dynamic_cast<wxDataViewCtrl*>(window);
  void* inner = list ? static_cast<void*>(list->GtkGetTreeView())
                     : static_cast<void*>(window->GetConnectWidget());
  SetName(get(inner ? inner : window->GetHandle()), name);
}

void AnnounceToAssistiveTechnology(wxWindow* notice, const wxString& text) {
  // ATK's number of the role is asked for by its name: it moved between ATK's versions.
  static auto* roleFor = GtkFunction<int(const char*)>("atk_role_for_name");
  static const int notification = roleFor ? roleFor("notification") : 0;
  if (!notice) return;
  void* accessible = AccessibleOf(notice);
  if (notification > 0) SetRole(accessible, notification);
  SetName(accessible, text);
  // A screen reader speaks a notification as it comes to be shown.
  notice->Hide();
  notice->Show();
}
