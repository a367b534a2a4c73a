// The list and the menus from the keyboard, with real key presses through the X server.
#include <wx/uiaction.h>

#include <algorithm>

#include "core/KeyRouting.h"
#include "exec/RowOutputView.h"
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
    p.chooseFiles = [this](wxWindow*, const wxString& message, const wxString&, const wxString&) {
      m_asked.push_back("files: " + message);
      return std::optional<wxArrayString>();
    };
    p.chooseFolder = [this](wxWindow*, const wxString& message, const wxString&) {
      m_asked.push_back("folder: " + message);
      return std::optional<wxString>();
    };
    p.chooseSaveFile = [this](wxWindow*, const wxString& message, const wxString&,
                              const wxString&) {
      m_asked.push_back("save: " + message);
      return std::optional<wxString>();
    };
  }
  void Select(std::initializer_list<long> rows) {
    for (long row : rows) List()->SelectRow(row);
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

// Every command of the menus has a key, and the frame routes each one to its command.
TEST_F(Keys, EveryMenuCommandHasARoutedKey) {
  Start();
  const int ctrl = wxACCEL_CTRL, shift = wxACCEL_CTRL | wxACCEL_SHIFT;
  const std::vector<KeyBinding> expected = {
      {ctrl, 'A', ID_ADD_FILES},
      {shift, 'A', ID_ADD_FOLDER},
      {shift, 'T', ID_ADD_TREE},
      {ctrl, 'L', ID_OPEN_LIST},
      {ctrl, 'S', ID_SAVE_LIST},
      {shift, 'E', ID_EXPORT_JOBS},
      {shift, 'L', ID_READ_JOBLOG},
      {ctrl, 'Q', wxID_EXIT},
      {ctrl, 'Z', ID_UNDO},
      {ctrl, 'O', ID_CLEAR_LIST},
      {ctrl, 'D', ID_REMOVE_OTHER_EXT},
      {ctrl, 'F', ID_FILTER},
      {ctrl, 'N', ID_SORT_BY_NAME},
      {shift, 'N', ID_SORT_BY_INSERTION},
      {shift, 'D', ID_REMOVE_DUPLICATES},
      {ctrl, 'C', ID_COPY},
      {ctrl, 'R', ID_RUN},
      {shift, 'R', ID_CONTINUE},
      {ctrl, 'W', ID_WATCH},
      {ctrl, 'E', ID_EXEC_SETTINGS},
      {ctrl, 'K', ID_DRY_RUN},
      {shift, 'F', ID_KEEP_FAILED},
      {wxACCEL_NORMAL, WXK_F8, ID_NEXT_UNFINISHED},
      {wxACCEL_SHIFT, WXK_F8, ID_PREVIOUS_UNFINISHED},
      {wxACCEL_NORMAL, WXK_ESCAPE, ID_STOP},
      // A first start's eight commands: the default and the ready ones.
      {ctrl, '1', ID_COMMAND_FIRST},
      {ctrl, '2', ID_COMMAND_FIRST + 1},
      {ctrl, '3', ID_COMMAND_FIRST + 2},
      {ctrl, '4', ID_COMMAND_FIRST + 3},
      {ctrl, '5', ID_COMMAND_FIRST + 4},
      {ctrl, '6', ID_COMMAND_FIRST + 5},
      {ctrl, '7', ID_COMMAND_FIRST + 6},
      {ctrl, '8', ID_COMMAND_FIRST + 7},
      {shift, 'X', ID_EXPORT_COMMANDS},
      {shift, 'O', ID_IMPORT_COMMANDS},
      {ctrl, 'J', ID_JPEG2EPS},
      {shift, 'J', ID_CONVERT_JPG_EPS2},
      {ctrl, 'P', ID_CONVERT_RLE_EPS2},
      {ctrl, 'G', ID_CONVERT_LZW_EPS2},
      {shift, 'P', ID_CONVERT_EPS_PNG},
      {wxACCEL_NORMAL, WXK_F1, ID_VERSION}};
  const std::vector<KeyBinding> got = MenuKeyBindings(*m_frame->GetMenuBar());
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].flags, expected[i].flags);
    EXPECT_EQ(got[i].keyCode, expected[i].keyCode);
    EXPECT_EQ(got[i].command, expected[i].command);
  }
  // No command of the menus is left without a key.
  const wxMenuBar& bar = *m_frame->GetMenuBar();
  for (size_t m = 0; m < bar.GetMenuCount(); ++m)
    for (const wxMenuItem* item : bar.GetMenu(m)->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      EXPECT_TRUE(std::any_of(got.begin(), got.end(),
                              [&](const KeyBinding& k) { return k.command == item->GetId(); }))
          << item->GetItemLabelText();
    }
}

// The keys added for the commands that had none, pressed for real: Ctrl-Shift-N puts the
// rows back in the order they were added, Ctrl-N sorts them by name.
TEST_F(Keys, TheSortCommandsAreKeys) {
  StartWithRows(0);
  AppendRows(List(), {"/r/b10", "/r/a", "/r/b2"});
  EXPECT_TRUE(Press(List(), 'n', wxMOD_CONTROL, [&] {
    return Column(List(), 0) == std::vector<wxString>{"/r/a", "/r/b2", "/r/b10"};
  }));
  EXPECT_TRUE(Press(LogPane(), 'n', wxMOD_CONTROL | wxMOD_SHIFT, [&] {
    return Column(List(), 0) == std::vector<wxString>{"/r/b10", "/r/a", "/r/b2"};
  }));
}

TEST_F(Keys, DeleteDeletesTheSelectedRowsOfTheFocusedList) {
  StartWithRows(5);
  Select({0, 1, 3});
  EXPECT_TRUE(Press(List(), WXK_DELETE, wxMOD_NONE, [&] { return List()->ShownRowCount() < 5; }));
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{"/r/2", "/r/4"}));
  EXPECT_EQ(LogMessages(), std::vector<wxString>{"Clear 3 files."});
  EXPECT_EQ(Status(), wxString("Clear 3 files."));

  // With the log pane focused Delete is the pane's (and does nothing there). Keys arrive in
  // order: once the Ctrl-A pressed after it has asked for files, Delete has been handled.
  Select({0});
  EXPECT_TRUE(PressFirst(LogPane(), WXK_DELETE));
  EXPECT_TRUE(Press(LogPane(), 'a', wxMOD_CONTROL, [&] { return !m_asked.empty(); }));
  EXPECT_EQ(m_asked, std::vector<wxString>{L"files: ファイルリストにファイルを追加"});
  EXPECT_EQ(List()->ShownRowCount(), 2);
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
    List()->FocusRow(35);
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
    EXPECT_EQ(List()->ShownRowCount(), 38);
    EXPECT_EQ(LogMessages(), std::vector<wxString>{"Clear 2 files."});
    EXPECT_TRUE(List()->GetClientRect().Contains(shown[0].point)) << shown[0].point.y;
    Close();
  }
}

TEST_F(Keys, ThePopupPointIsTheFocusedRowsCorner) {
  StartWithRows(4);
  List()->FocusRow(2);
  std::vector<wxPoint> points;
  List()->popupShower = [&](wxMenu&, const wxPoint& point) { points.push_back(point); };
  ASSERT_TRUE(List()->ShowRowPopupAtFocusedRow());
  const std::optional<wxRect> rect = List()->RowRect(2);
  ASSERT_TRUE(rect);
  EXPECT_EQ(points, std::vector<wxPoint>{rect->GetBottomLeft()});
  EXPECT_GT(rect->y, 0);  // below the header, not the list's top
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

// GTK's tree view would select the focused row alone on Enter and open it on Space: Enter
// opens the focused row with the selection kept, Space adds or removes the focused row.
TEST_F(Keys, EnterOpensTheFocusedRowAndSpaceTogglesIt) {
  SKIP_ON_WINDOWS("the system's list view keeps its own Space");
  StartWithRows(3);
  Select({0, 2});
  List()->FocusRow(2);
  const auto shown = [this] {
    RowOutputView* view = m_frame->GetOutputView();
    return view && view->IsShown();
  };
  EXPECT_TRUE(Press(List(), WXK_RETURN, wxMOD_NONE, shown));
  ASSERT_TRUE(m_frame->GetOutputView());
  EXPECT_EQ(m_frame->GetOutputView()->GetTitle(), wxString(L"2 の出力"));
  EXPECT_EQ(List()->SelectedRows(), (std::vector<long>{0, 2}));
  m_frame->GetOutputView()->Hide();
  EXPECT_TRUE(Press(List(), WXK_SPACE, wxMOD_NONE,
                    [&] { return List()->SelectedRows() == std::vector<long>{0}; }));
  EXPECT_TRUE(Press(List(), WXK_SPACE, wxMOD_NONE,
                    [&] { return List()->SelectedRows() == std::vector<long>{0, 2}; }));
  EXPECT_FALSE(shown());
}

// The toolkit's focus navigation does this (the frame routes no Tab); on GTK the list's
// Shift+Tab passes its column headers by, so the list is one stop either way.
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
  EXPECT_EQ(List()->ShownRowCount(), 2);  // Tab changed nothing else
}
}  // namespace
