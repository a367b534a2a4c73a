#include "support/GtkAccessible.h"

#include <wx/dataview.h>
#include <wx/window.h>

#include "core/GtkLookup.h"

namespace {

void* AccessibleOf(wxWindow* window) {
  static auto* get = GtkFunction<void*(void*)>("gtk_widget_get_accessible");
  return window && window->GetHandle() ? get(window->GetHandle()) : nullptr;
}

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
    struct PtrArray {
      void** pdata;
      unsigned len;
    };
    const auto* array = static_cast<const PtrArray*>(targets(relation));
    if (array && array->len > 0) name = NameOf(array->pdata[0]);
  }
  unref(set);
  return name;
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
  unref(cell);
  return name;
}
