// The list and the menus from the keyboard, with real key presses through the X server.
#include <wx/uiaction.h>

#include "core/KeyRouting.h"
#include "support/GuiSupport.h"
#include "support/Platform.h"

namespace {
// The key that opens a context menu: wxMSW calls it WXK_WINDOWS_MENU (its WXK_MENU is Alt).
const int kMenuKey = kOnWindows ? WXK_WINDOWS_MENU : WXK_MENU;

class Keys : public FrameTest {
 protected:
  /// A frame with rows /r/0 … /r/(n-1) whose pickers record what they were asked.
  void StartWithRows(int n) {
    Start();
    for (int i = 0; i < n; ++i) List()->AppendPath(wxString::Format("/r/%d", i));
    Pickers& p = m_frame->GetPickers();
    p.chooseFiles = [this](wxWindow*, const wxString& message, const wxString&) {
      m_asked.push_back("files: " + message);
      return std::optional<wxArrayString>();
    };
    p.chooseFolder = [this](wxWindow*, const wxString& message, const wxString&) {
      m_asked.push_back("folder: " + message);
      return std::optional<wxString>();
    };
    p.chooseSaveFile = [this](wxWindow*, const wxString& message, const wxString&) {
      m_asked.push_back("save: " + message);
      return std::optional<wxString>();
    };
  }
  void Select(std::initializer_list<long> rows) {
    for (long row : rows) List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  wxWindow* LogPane() const { return m_frame->GetLogPane(); }

  std::vector<wxString> m_asked;
};

TEST_F(Keys, MenuAcceleratorsReachTheirCommandsFromEitherPane) {
  const struct {
    int key;
    std::vector<wxString> asked;  // what the command asked for
    std::vector<wxString> log;    // and logged
  } cases[] = {
      {'a', {L"files: ファイルリストにファイルを追加"}, {}},
      {'c', {L"folder: コピー先のフォルダ"}, {}},
      {'s', {L"save: ファイルリストの保存"}, {}},
      {'o', {}, {"Clear 3 files."}},
  };
  for (const auto& c : cases) {
    for (bool fromLog : {true, false}) {
      SCOPED_TRACE(wxString::Format("Ctrl-%c from the %s", c.key, fromLog ? "log" : "list"));
      StartWithRows(3);
      wxLogMessage("%s", "a line to select");
      m_asked.clear();
      const size_t lines = LogMessages().size();
      wxWindow* focus = fromLog ? LogPane() : static_cast<wxWindow*>(List());
      EXPECT_TRUE(Press(focus, c.key, wxMOD_CONTROL,
                        [&] { return !m_asked.empty() || LogMessages().size() > lines; }));
      EXPECT_EQ(m_asked, c.asked);
      std::vector<wxString> log = LogMessages();
      log.erase(log.begin(), log.begin() + lines);
      EXPECT_EQ(log, c.log);
      // The log pane did not take the key for itself (Ctrl-A would select all of it).
      long from = 0, to = 0;
      m_frame->GetLogPane()->GetSelection(&from, &to);
      EXPECT_EQ(from, to);
      Close();
    }
  }
}

TEST_F(Keys, TheMenusAcceleratorsAreAllRouted) {
  Start();
  std::vector<std::pair<int, int>> got;  // key, command
  for (const KeyBinding& k : MenuKeyBindings(*m_frame->GetMenuBar())) {
    // Every shortcut is a Ctrl key but Stop's Escape and continue's Ctrl-Shift-R.
    const int flags = k.command == ID_STOP       ? wxACCEL_NORMAL
                      : k.command == ID_CONTINUE ? wxACCEL_CTRL | wxACCEL_SHIFT
                                                 : wxACCEL_CTRL;
    EXPECT_EQ(k.flags, flags) << k.command;
    got.emplace_back(k.keyCode, k.command);
  }
  const std::vector<std::pair<int, int>> expected = {{'A', ID_ADD_FILES},
                                                     {'S', ID_SAVE_LIST},
                                                     {'Q', wxID_EXIT},
                                                     {'Z', ID_UNDO},
                                                     {'O', ID_CLEAR_LIST},
                                                     {'D', ID_REMOVE_OTHER_EXT},
                                                     {'F', ID_FILTER},
                                                     {'C', ID_COPY},
                                                     {'R', ID_RUN},
                                                     {'R', ID_CONTINUE},
                                                     {'E', ID_EXEC_SETTINGS},
                                                     {WXK_ESCAPE, ID_STOP},
                                                     {'J', ID_JPEG2EPS},
                                                     {'P', ID_CONVERT_RLE_EPS2},
                                                     {'G', ID_CONVERT_LZW_EPS2}};
  EXPECT_EQ(got, expected);
}

TEST_F(Keys, DeleteDeletesTheSelectedRowsOfTheFocusedList) {
  StartWithRows(5);
  Select({0, 1, 3});
  EXPECT_TRUE(Press(List(), WXK_DELETE, wxMOD_NONE, [&] { return List()->GetItemCount() < 5; }));
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{"/r/2", "/r/4"}));
  EXPECT_EQ(LogMessages(), std::vector<wxString>{"Clear 3 files."});
  EXPECT_EQ(Status(), wxString("Clear 3 files."));

  // With the log pane focused Delete is the pane's (and does nothing there). Keys arrive in
  // order: once the Ctrl-A pressed after it has asked for files, Delete has been handled.
  Select({0});
  EXPECT_TRUE(PressFirst(LogPane(), WXK_DELETE));
  EXPECT_TRUE(Press(LogPane(), 'a', wxMOD_CONTROL, [&] { return !m_asked.empty(); }));
  EXPECT_EQ(m_asked, std::vector<wxString>{L"files: ファイルリストにファイルを追加"});
  EXPECT_EQ(List()->GetItemCount(), 2);
  EXPECT_EQ(LogMessages().size(), 1u);
}

TEST_F(Keys, MenuKeyAndShiftF10OpenTheRowPopupAtTheFocusedRow) {
  const struct {
    const char* what;
    int key, modifiers;
  } cases[] = {{"Shift+F10", WXK_F10, wxMOD_SHIFT}, {"Menu", kMenuKey, wxMOD_NONE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithRows(40);
    Select({1, 35});
    List()->SetItemState(35, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    struct Shown {
      std::vector<std::pair<int, wxString>> items;
      wxPoint point;
    };
    std::vector<Shown> shown;
    List()->popupShower = [&](wxMenu& menu, const wxPoint& point) {
      Shown s{{}, point};
      for (const wxMenuItem* item : menu.GetMenuItems())
        s.items.emplace_back(item->GetId(), item->GetItemLabel());
      shown.push_back(s);
      List()->DeleteSelectedRows();  // the person chooses the item
    };
    EXPECT_TRUE(Press(List(), c.key, c.modifiers, [&] { return !shown.empty(); }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].items,
              (std::vector<std::pair<int, wxString>>{{ID_LIST_CLEAR, L"選択アイテムの削除"},
                                                     {ID_SHOW_OUTPUT, L"このファイルの出力を表示"}}));
    // Row 35 was scrolled into view and the popup opened at its lower left corner.
    EXPECT_EQ(List()->GetItemCount(), 38);
    EXPECT_EQ(LogMessages(), std::vector<wxString>{"Clear 2 files."});
    EXPECT_TRUE(List()->GetClientRect().Contains(shown[0].point)) << shown[0].point.y;
    Close();
  }
}

TEST_F(Keys, ThePopupPointIsTheFocusedRowsCorner) {
  StartWithRows(4);
  List()->SetItemState(2, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  std::vector<wxPoint> points;
  List()->popupShower = [&](wxMenu&, const wxPoint& point) { points.push_back(point); };
  ASSERT_TRUE(List()->ShowRowPopupAtFocusedRow());
  wxRect rect;
  ASSERT_TRUE(List()->GetItemRect(2, rect));
  EXPECT_EQ(points, std::vector<wxPoint>{rect.GetBottomLeft()});
  EXPECT_GT(rect.y, 0);  // below the header, not the list's top
}

TEST(RowPopup, TheFocusedRowElseTheFirstSelectedElseNone) {
  const struct {
    long focused, selected, count;
    std::optional<long> row;
  } cases[] = {
      {3, 1, 5, 3}, {-1, 1, 5, 1}, {-1, -1, 5, std::nullopt}, {-1, -1, 0, std::nullopt},
      {7, 2, 5, 2}, {0, -1, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PopupRow(c.focused, c.selected, c.count), c.row) << c.focused << " " << c.selected;
}

TEST_F(Keys, AnEmptyListOpensNoPopup) {
  StartWithRows(0);
  int shown = 0;
  List()->popupShower = [&](wxMenu&, const wxPoint&) { ++shown; };
  EXPECT_TRUE(PressFirst(List(), WXK_F10, wxMOD_SHIFT));
  EXPECT_TRUE(PressFirst(List(), kMenuKey));
  // Keys arrive in order: once the Ctrl-A pressed after them has asked for files, both
  // have been handled.
  EXPECT_TRUE(Press(List(), 'a', wxMOD_CONTROL, [&] { return !m_asked.empty(); }));
  EXPECT_EQ(m_asked, std::vector<wxString>{L"files: ファイルリストにファイルを追加"});
  EXPECT_EQ(shown, 0);
}

// GTK's own focus navigation does this (the frame routes no Tab): kept as a check that
// nothing Kelvane adds takes Tab away.
TEST_F(Keys, TabMovesBetweenTheListAndTheLog) {
  StartWithRows(2);
  const auto focusIs = [](wxWindow* w) {
    return [w] {
      for (wxWindow* f = wxWindow::FindFocus(); f; f = f->GetParent())
        if (f == w) return true;
      return false;
    };
  };
  EXPECT_TRUE(Press(List(), WXK_TAB, wxMOD_NONE, focusIs(LogPane())));
  EXPECT_TRUE(Press(LogPane(), WXK_TAB, wxMOD_NONE, focusIs(List())));
  EXPECT_TRUE(Press(List(), WXK_TAB, wxMOD_SHIFT, focusIs(LogPane())));
  EXPECT_TRUE(Press(LogPane(), WXK_TAB, wxMOD_SHIFT, focusIs(List())));
  EXPECT_EQ(List()->GetItemCount(), 2);  // Tab changed nothing else
}
}  // namespace
