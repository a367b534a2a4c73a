/*
 * Finds what a key does by comparing it with the menus' accelerators. MenuKeyBindings flattens the
 * menu bar into a list, which RouteKey searches. Both cut modifiers with kModifierMask and raise
 * letters with Capital, so plain equality decides. The list is a copy: after a change to the menus
 * it has to be built again.
 */
#include "core/KeyRouting.h"

#include <wx/accel.h>

#include <memory>

namespace {
// wxMOD_ALT, wxMOD_CONTROL and wxMOD_SHIFT have the values of wxACCEL_ALT, wxACCEL_CTRL and
// wxACCEL_SHIFT; other modifiers (the Windows key) are never part of Kelvane's accelerators.
constexpr int kModifierMask = wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT;
static_assert(int{wxMOD_ALT} == int{wxACCEL_ALT} && int{wxMOD_CONTROL} == int{wxACCEL_CTRL} &&
              int{wxMOD_SHIFT} == int{wxACCEL_SHIFT});

int Capital(int keyCode) {
  return keyCode >= 'a' && keyCode <= 'z' ? keyCode - 'a' + 'A' : keyCode;
}

void Collect(const wxMenu& menu, std::vector<KeyBinding>& out) {
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSubMenu()) {
      Collect(*item->GetSubMenu(), out);
      continue;
    }
    // GetAccel returns a new entry that the caller must delete, or null for an item without
    // accelerator.
    const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (accel && accel->IsOk())
      out.push_back(
          {accel->GetFlags() & kModifierMask, Capital(accel->GetKeyCode()), item->GetId()});
  }
}
}  // namespace

KeyAction RouteKey(int modifiers, int keyCode, FocusPane focus,
                   const std::vector<KeyBinding>& menuKeys) {
  // Ctrl+C with the Windows key held thus counts as Ctrl+C.
  modifiers &= kModifierMask;
  keyCode = Capital(keyCode);
  // Tested before the menus, so in the list these keys win over an equal accelerator.
  if (focus == FocusPane::List) {
    if (keyCode == WXK_DELETE && modifiers == 0) return {KeyAction::DeleteRows};
    if (((keyCode == WXK_MENU || keyCode == WXK_WINDOWS_MENU) && modifiers == 0) ||
        (keyCode == WXK_F10 && modifiers == wxMOD_SHIFT))
      return {KeyAction::RowPopup};
  }
  for (const KeyBinding& key : menuKeys)
    if (key.flags == modifiers && Capital(key.keyCode) == keyCode)
      return {KeyAction::Command, key.command};
  return {};
}

std::vector<KeyBinding> MenuKeyBindings(const wxMenuBar& menuBar) {
  std::vector<KeyBinding> out;
  for (size_t i = 0; i < menuBar.GetMenuCount(); ++i) Collect(*menuBar.GetMenu(i), out);
  return out;
}
