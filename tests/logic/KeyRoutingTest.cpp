#include <gtest/gtest.h>

#include "core/Ids.h"
#include "core/KeyRouting.h"

namespace {
const std::vector<KeyBinding> kMenuKeys = {
    {wxACCEL_CTRL, 'A', ID_ADD_FILES},
    {wxACCEL_CTRL, 'C', ID_COPY},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'X', 99},
    {wxACCEL_NORMAL, WXK_F5, 98},
    {wxACCEL_NORMAL, WXK_F8, ID_NEXT_UNFINISHED},
    {wxACCEL_SHIFT, WXK_F8, ID_PREVIOUS_UNFINISHED},
};

TEST(KeyRouting, KeysGiveTheirActionInEachPane) {
  using K = KeyAction;
  const auto L = FocusPane::List, G = FocusPane::Log, O = FocusPane::Other;
  const struct {
    int modifiers, key;
    FocusPane focus;
    K::Kind kind;
    int command;
  } cases[] = {
      // Menu accelerators, whichever pane has the focus; letters in either case.
      {wxMOD_CONTROL, 'C', G, K::Command, ID_COPY},
      {wxMOD_CONTROL, 'c', G, K::Command, ID_COPY},
      {wxMOD_CONTROL, 'A', G, K::Command, ID_ADD_FILES},
      {wxMOD_CONTROL, 'A', L, K::Command, ID_ADD_FILES},
      {wxMOD_CONTROL, 'A', O, K::Command, ID_ADD_FILES},
      {wxMOD_CONTROL | wxMOD_SHIFT, 'X', G, K::Command, 99},
      {wxMOD_NONE, WXK_F5, L, K::Command, 98},
      // The modifiers must be exactly the accelerator's.
      {wxMOD_NONE, 'C', G, K::None, 0},
      {wxMOD_CONTROL | wxMOD_SHIFT, 'C', G, K::None, 0},
      {wxMOD_CONTROL | wxMOD_ALT, 'A', L, K::None, 0},
      {wxMOD_CONTROL, 'X', L, K::None, 0},
      {wxMOD_SHIFT, WXK_F5, L, K::None, 0},
      // F8 and Shift+F8 (the rows that did not succeed), from either pane.
      {wxMOD_NONE, WXK_F8, L, K::Command, ID_NEXT_UNFINISHED},
      {wxMOD_NONE, WXK_F8, G, K::Command, ID_NEXT_UNFINISHED},
      {wxMOD_SHIFT, WXK_F8, L, K::Command, ID_PREVIOUS_UNFINISHED},
      {wxMOD_SHIFT, WXK_F8, G, K::Command, ID_PREVIOUS_UNFINISHED},
      {wxMOD_CONTROL, WXK_F8, L, K::None, 0},
      // Modifiers no accelerator uses are ignored (the Windows key).
      {wxMOD_CONTROL | wxMOD_META, 'C', G, K::Command, ID_COPY},
      // Delete, Menu and Shift+F10 belong to the list only.
      {wxMOD_NONE, WXK_DELETE, L, K::DeleteRows, 0},
      {wxMOD_NONE, WXK_DELETE, G, K::None, 0},
      {wxMOD_SHIFT, WXK_DELETE, L, K::None, 0},
      {wxMOD_NONE, WXK_MENU, L, K::RowPopup, 0},
      {wxMOD_NONE, WXK_WINDOWS_MENU, L, K::RowPopup, 0},
      {wxMOD_SHIFT, WXK_F10, L, K::RowPopup, 0},
      {wxMOD_NONE, WXK_F10, L, K::None, 0},
      {wxMOD_CONTROL, WXK_F10, L, K::None, 0},
      {wxMOD_SHIFT, WXK_F10, G, K::None, 0},
      {wxMOD_NONE, WXK_MENU, G, K::None, 0},
      // Tab is the toolkit's focus navigation.
      {wxMOD_NONE, WXK_TAB, L, K::None, 0},
      {wxMOD_SHIFT, WXK_TAB, G, K::None, 0},
      // Anything else goes on to the pane.
      {wxMOD_NONE, 'A', L, K::None, 0},
      {wxMOD_NONE, WXK_DOWN, L, K::None, 0},
  };
  for (const auto& c : cases) {
    const KeyAction got = RouteKey(c.modifiers, c.key, c.focus, kMenuKeys);
    EXPECT_EQ(got.kind, c.kind) << "key " << c.key << " modifiers " << c.modifiers << " pane "
                                << static_cast<int>(c.focus);
    if (c.kind == K::Command) {
      EXPECT_EQ(got.command, c.command) << "key " << c.key;
    }
  }
}

}  // namespace
