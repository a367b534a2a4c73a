/*
 * Finds the popup windows GTK has open and reads the labels of the menu items in them. The search
 * starts from GTK's list of toplevel windows, keeps the visible popups and walks down each one's
 * tree of widgets, adding labels in the order they are met.
 */
#include "support/GtkMenus.h"

#include <dlfcn.h>

// GTK's functions are looked up in the process, which wx has linked with GTK already; the
// build has no GTK headers of its own (libgtk-3-dev is not needed to build Kelvane).
namespace {
// Has the layout of GLib's GList, whose nodes are read directly through it; the order of the
// fields must not change.
struct GList {
  void* data;
  GList* next;
  GList* prev;
};

template <typename F>
F* Gtk(const char* name) {
  return reinterpret_cast<F*>(dlsym(RTLD_DEFAULT, name));
}

void CollectItems(void* widget, std::vector<wxString>& out) {
  static auto* isA = Gtk<int(void*, unsigned long)>("g_type_check_instance_is_a");
  static auto* menuItemType = Gtk<unsigned long()>("gtk_menu_item_get_type");
  static auto* containerType = Gtk<unsigned long()>("gtk_container_get_type");
  static auto* label = Gtk<const char*(void*)>("gtk_menu_item_get_label");
  static auto* children = Gtk<GList*(void*)>("gtk_container_get_children");
  static auto* freeList = Gtk<void(GList*)>("g_list_free");
  if (isA(widget, menuItemType())) {
    const char* text = label(widget);
    if (text && *text) out.push_back(wxString::FromUTF8(text));
  }
  // Not an else: a menu item is a container too, so its children are searched after its own label
  // is taken.
  if (isA(widget, containerType())) {
    GList* kids = children(widget);
    for (GList* k = kids; k; k = k->next) CollectItems(k->data, out);
    // Frees the list's nodes only; the widgets still belong to their container.
    freeList(kids);
  }
}
}  // namespace

std::vector<wxString> VisiblePopupMenuItems() {
  auto* toplevels = Gtk<GList*()>("gtk_window_list_toplevels");
  auto* visible = Gtk<int(void*)>("gtk_widget_get_visible");
  auto* windowType = Gtk<int(void*)>("gtk_window_get_window_type");
  auto* freeList = Gtk<void(GList*)>("g_list_free");
  std::vector<wxString> out;
  if (!toplevels || !visible || !windowType || !freeList) return out;
  GList* windows = toplevels();
  const int kPopup = 1;  // GTK_WINDOW_POPUP
  for (GList* w = windows; w; w = w->next)
    if (visible(w->data) && windowType(w->data) == kPopup) CollectItems(w->data, out);
  freeList(windows);
  return out;
}
