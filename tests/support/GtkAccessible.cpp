/*
 * Asks GTK and ATK what assistive technology is told about a window, a menu item or a list cell.
 * The path runs from the wx object to its native widget, then to the accessible object, and from
 * there to a name, role, relation or state. Where there is no accessible object, the readers
 * answer with an empty string, -1 or false. The C functions are looked up by name and kept in
 * function-local statics, so each is looked up once per function using it. What a "ref" function
 * returns belongs to the caller and is released after use; what gtk_widget_get_accessible returns
 * is only borrowed.
 */
#include "support/GtkAccessible.h"

#include <wx/dataview.h>
#include <wx/menuitem.h>
#include <wx/window.h>

#include "core/GtkLookup.h"

namespace {

void* AccessibleOf(wxWindow* window) {
  static auto* get = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
  return window && window->GetHandle() ? get(window->GetHandle()) : nullptr;
}

// ATK keeps ownership of the returned text, so it is copied into a wxString here. A null object
// and an object without a name both give an empty string.
wxString NameOf(void* accessible) {
  static auto* name = GtkFunction<const char*(void*)>("atk_object_get_name");
  const char* text = accessible ? name(accessible) : nullptr;
  return text ? wxString::FromUTF8(text) : wxString();
}
}  // namespace

wxString AccessibleName(wxWindow* window) { return NameOf(AccessibleOf(window)); }

int AccessibleRole(wxWindow* window) {
  static auto* role = GtkFunction<int(void*)>("atk_object_get_role");
  void* accessible = AccessibleOf(window);
  // ATK's roles start at 0, so -1 cannot be mistaken for one.
  return accessible ? role(accessible) : -1;
}

wxString LabelledBy(wxWindow* window) {
  static auto* relations = GtkFunction<void*(void*)>("atk_object_ref_relation_set");
  static auto* byType = GtkFunction<void*(void*, int)>("atk_relation_set_get_relation_by_type");
  static auto* targets = GtkFunction<void*(void*)>("atk_relation_get_target");  // GPtrArray*
  static auto* unref = GtkFunction<void(void*)>("g_object_unref");
  constexpr int kLabelledBy = 4;
  void* accessible = AccessibleOf(window);
  if (!accessible) return wxString();
  void* set = relations(accessible);
  if (!set) return wxString();
  wxString name;
  if (void* relation = byType(set, kLabelledBy)) {
    // Repeats the public fields of GLib's GPtrArray. The result of the lookup is cast to it, so
    // the order and types of the fields must stay as they are.
    struct PtrArray {
      void** pdata;
      unsigned len;
    };
    const auto* array = static_cast<const PtrArray*>(targets(relation));
    // Only the first label counts. Its name is copied before the relation set, which keeps the
    // array alive, is released below.
    if (array && array->len > 0) name = NameOf(array->pdata[0]);
  }
  unref(set);
  return name;
}

wxString InnerAccessibleName(wxWindow* window) {
  static auto* get = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
  if (!window || !window->GetHandle()) return wxString();
  // The list's table is GTK's tree view inside a scrolled window.
  auto* list = dynamic_cast<wxDataViewCtrl*>(window);
  return NameOf(get(list ? static_cast<void*>(list->GtkGetTreeView())
                         : static_cast<void*>(window->GetConnectWidget())));
}

int AtkRoleNamed(const char* name) {
  static auto* roleFor = GtkFunction<int(const char*)>("atk_role_for_name");
  return roleFor(name);
}

bool AccessibleEnabled(const wxMenuItem* item) {
  static auto* get = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
  static auto* states = GtkFunction<void*(void*)>("atk_object_ref_state_set");
  static auto* contains = GtkFunction<int(void*, int)>("atk_state_set_contains_state");
  static auto* stateFor = GtkFunction<int(const char*)>("atk_state_type_for_name");
  static auto* unref = GtkFunction<void(void*)>("g_object_unref");
  void* accessible = item ? get(item->GetMenuItem()) : nullptr;
  if (!accessible) return false;
  void* set = states(accessible);
  // The state's number is asked for by name, so none of ATK's numbering is written down here.
  const bool enabled = set && contains(set, stateFor("enabled"));
  if (set) unref(set);
  return enabled;
}

// Passes this counter's address to GTK as the callback's user data, which is why the class cannot
// be copied. The part after "::" in the signal's name limits it to one property or state. Without
// an accessible object nothing is connected and the count stays 0.
AccessibleSignalCount::AccessibleSignalCount(wxWindow* window, Kind kind) {
  static auto* get = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
  static auto* connect = GtkFunction<unsigned long(void*, const char*, void*, void*, void*, int)>(
      "g_signal_connect_data");
  m_object = get(window->GetHandle());
  if (!m_object) return;
  if (kind == NameChanged)
    m_handler = connect(m_object, "property-change::accessible-name",
                        reinterpret_cast<void*>(&OnPropertyChange), this, nullptr, 0);
  else
    m_handler = connect(m_object, "state-change::showing", reinterpret_cast<void*>(&OnStateChange),
                        this, nullptr, 0);
}

// Disconnecting keeps GTK from calling back into a destroyed counter. The counter holds no
// reference to the object, so the window must outlive it.
AccessibleSignalCount::~AccessibleSignalCount() {
  static auto* disconnect = GtkFunction<void(void*, unsigned long)>("g_signal_handler_disconnect");
  if (m_object && m_handler) disconnect(m_object, m_handler);
}

void AccessibleSignalCount::OnPropertyChange(void*, void*, void* self) {
  ++static_cast<AccessibleSignalCount*>(self)->m_count;
}

// ATK sends this signal when the state is gained and when it is lost, with `set` telling which.
// Shown, hidden and shown again therefore counts 2.
void AccessibleSignalCount::OnStateChange(void*, const char*, int set, void* self) {
  if (set) ++static_cast<AccessibleSignalCount*>(self)->m_count;
}

wxString AccessibleCellName(wxWindow* rowView, int row, int col) {
  static auto* get = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
  static auto* refAt = GtkFunction<void*(void*, int, int)>("atk_table_ref_at");
  static auto* unref = GtkFunction<void(void*)>("g_object_unref");
  auto* view = dynamic_cast<wxDataViewCtrl*>(rowView);
  void* table = view ? get(view->GtkGetTreeView()) : nullptr;
  void* cell = table ? refAt(table, row, col) : nullptr;
  if (!cell) return wxString();
  const wxString name = NameOf(cell);
  // The cell came with a reference of its own, given back once the name has been copied.
  unref(cell);
  return name;
}
