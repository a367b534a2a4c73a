// Undo of the list's rows: each change taken back exactly, newest first, twenty at most.
#include <wx/log.h>

#include <algorithm>
#include <functional>

#include "SettingsDialogExpectations.h"
#include "core/TextUtil.h"
#include "support/Platform.h"

namespace {
/// Everything a row holds: the text of every column and the item data.
struct RowState {
  std::vector<wxString> texts;
  std::int32_t number;  // of insertion
  bool operator==(const RowState& o) const { return texts == o.texts && number == o.number; }
};
std::ostream& operator<<(std::ostream& os, const RowState& r) {
  for (const wxString& t : r.texts) os << "[" << t.utf8_string() << "]";
  return os << " #" << r.number;
}

std::vector<RowState> Rows(const FileExecList& list) {
  std::vector<RowState> out;
  for (long row = 0; row < list.ShownRowCount(); ++row) {
    RowState r{{}, list.Rows().GetRowNumber(row)};
    for (int col = 0; col < list.ColumnCount(); ++col) r.texts.push_back(list.ShownText(row, col));
    out.push_back(r);
  }
  return out;
}

class Undo : public FrameTest {
 protected:
  /// A list whose rows have been sorted (item data out of order, direction flipped), whose
  /// third column holds texts, with a Japanese name and one that is not UTF-8 (on Windows,
  /// not in the ANSI code page).
  void StartWithRows() {
    Start();
    // Windows names are UTF-16 and cannot be other than text: there the odd name is one
    // outside the ANSI code page.
    const wxString odd = kOnWindows ? wxString(L"/odd/caf\u00e9 00003.dvi")
                                    : FromFileNameBytes("/odd/caf\xe9 00003.dvi");
    AppendRows(List(), {L"/seq/frame00000.jpg", L"/seq/frame00001.dvi", L"/写真/連番00002.jpg", odd,
                        L"/seq/frame00004.eps"});
    ClickHeader(List());
    ClickHeader(List());  // descending now; the next click sorts ascending
    List()->Rows().SetRowFilter(1, "/copied/to/here");
    List()->SelectRow(0);
    List()->SelectRow(2);
  }
  /// Whether the undo item is enabled, as the menu asks before it shows.
  bool UndoEnabled() {
    wxUpdateUIEvent update(ID_UNDO);
    update.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(update);
    return update.GetEnabled();
  }
  void PressUndo() {
    const size_t lines = LogMessages().size();
    EXPECT_TRUE(Press(List(), 'z', wxMOD_CONTROL, [&] { return LogMessages().size() > lines; }));
  }
};

TEST_F(Undo, EachChangeOfTheRowsIsTakenBackExactly) {
  ScratchDir folder;
  ASSERT_TRUE(WriteBytes(folder / "x.dvi", "x"));
  ASSERT_TRUE(WriteBytes(folder / "y.dvi", "y"));
  const struct {
    const char* change;
    std::function<void()> make;
  } cases[] = {
      {"clear", [this] { Menu(ID_CLEAR_LIST); }},
      {"delete selected",
       [this] {
         const int rows = List()->ShownRowCount();
         EXPECT_TRUE(Press(List(), WXK_DELETE, wxMOD_NONE,
                           [this, rows] { return List()->ShownRowCount() < rows; }));
       }},
      {"remove other extensions", [this] { Menu(ID_REMOVE_OTHER_EXT); }},
      {"filter",
       [this] {
         wxTEST_DIALOG(Menu(ID_FILTER), wxExpectModal<ParameterEntryDialog>(
                                            std::vector<std::optional<wxString>>{L"2"}, wxID_OK));
       }},
      {"add files",
       [this] {
         m_frame->GetPickers().chooseFiles = [](wxWindow*, const wxString&, const wxString&,
                                                const wxString&) {
           wxArrayString paths;
           paths.push_back("/new/a.dvi");
           paths.push_back("/new/b.dvi");
           return std::optional<wxArrayString>(paths);
         };
         Menu(ID_ADD_FILES);
       }},
      {"add folder",
       [this, &folder] {
         m_frame->GetPickers().chooseFolder = [&folder](wxWindow*, const wxString&,
                                                        const wxString&) {
           return std::optional<wxString>(folder.Path());
         };
         Menu(ID_ADD_FOLDER);
       }},
      {"drop",
       [this] {
         wxArrayString paths;
         paths.push_back("/dropped/c.dvi");
         wxFileDropTarget& target = *dynamic_cast<wxFileDropTarget*>(List()->GetDropTarget());
         static_cast<DndFile&>(target).OnDropFiles(0, 0, paths);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    StartWithRows();
    const std::vector<RowState> before = Rows(*List());
    EXPECT_FALSE(UndoEnabled());
    c.make();
    ASSERT_NE(Rows(*List()), before);
    EXPECT_TRUE(UndoEnabled());
    PressUndo();
    EXPECT_EQ(Rows(*List()), before);
    EXPECT_EQ(LogMessages().back(), wxString(L"元に戻しました．"));
    EXPECT_EQ(Status(), wxString(L"元に戻しました．"));
    // The header's next click still sorts ascending, as it would have before the change.
    ClickHeader(List());
    EXPECT_EQ(List()->Rows().GetRowNumber(0), 0);
    // Nothing is left to undo: the item is off and the command does nothing.
    EXPECT_FALSE(UndoEnabled());
    const std::vector<RowState> after = Rows(*List());
    const size_t lines = LogMessages().size();
    Menu(ID_UNDO);
    EXPECT_EQ(Rows(*List()), after);
    EXPECT_EQ(LogMessages().size(), lines);
    Close();
  }
}

TEST_F(Undo, UndoAfterUndoGoesBackOneChangeAtATime) {
  StartWithRows();
  std::vector<std::vector<RowState>> states{Rows(*List())};
  Menu(ID_REMOVE_OTHER_EXT);  // keeps the .dvi rows
  states.push_back(Rows(*List()));
  // A drop of nothing changes nothing and leaves no step.
  wxFileDropTarget& target = *dynamic_cast<wxFileDropTarget*>(List()->GetDropTarget());
  static_cast<DndFile&>(target).OnDropFiles(0, 0, wxArrayString());
  EXPECT_EQ(Rows(*List()), states.back());
  EXPECT_EQ(m_frame->GetUndoHistory().Size(), 1u);
  List()->SelectRow(0);
  List()->DeleteSelectedRows();
  states.push_back(Rows(*List()));
  Menu(ID_CLEAR_LIST);
  ASSERT_EQ(List()->ShownRowCount(), 0);
  for (size_t i = states.size(); i-- > 0;) {
    SCOPED_TRACE(i);
    Menu(ID_UNDO);
    EXPECT_EQ(Rows(*List()), states[i]);
  }
  EXPECT_FALSE(UndoEnabled());
}

TEST_F(Undo, TwentyStepsAreKeptAndTheTwentyFirstIsForgotten) {
  Start();
  for (int i = 0; i < 21; ++i) {
    wxArrayString paths;
    paths.push_back(wxString::Format("/drop/%02d.dvi", i));
    wxFileDropTarget& target = *dynamic_cast<wxFileDropTarget*>(List()->GetDropTarget());
    static_cast<DndFile&>(target).OnDropFiles(0, 0, paths);
  }
  EXPECT_EQ(m_frame->GetUndoHistory().Size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(UndoEnabled()) << i;
    Menu(ID_UNDO);
  }
  // The first drop can no longer be taken back.
  EXPECT_EQ(Column(List(), 0), std::vector<wxString>{"/drop/00.dvi"});
  EXPECT_FALSE(UndoEnabled());
  Menu(ID_UNDO);
  EXPECT_EQ(Column(List(), 0), std::vector<wxString>{"/drop/00.dvi"});
  const std::vector<wxString> log = LogMessages();
  EXPECT_EQ(std::count(log.begin(), log.end(), wxString(L"元に戻しました．")), 20);
}

TEST_F(Undo, CommandsThatChangeNothingLeaveNoStep) {
  ScratchDir empty;
  Start();
  Menu(ID_CLEAR_LIST);  // an empty list
  m_frame->GetPickers().chooseFiles = [](wxWindow*, const wxString&, const wxString&,
                                         const wxString&) {
    return std::optional<wxArrayString>();  // cancelled
  };
  Menu(ID_ADD_FILES);
  m_frame->GetPickers().chooseFolder = [&empty](wxWindow*, const wxString&, const wxString&) {
    return std::optional<wxString>(empty.Path());
  };
  Menu(ID_ADD_FOLDER);
  wxTEST_DIALOG(Menu(ID_FILTER), wxExpectModal<ParameterEntryDialog>(
                                     std::vector<std::optional<wxString>>{L"2"}, wxID_OK));
  AppendRows(List(), {"/d/a.dvi"});
  m_frame->GetExecSettings().extension = "dvi";
  Menu(ID_REMOVE_OTHER_EXT);     // removes nothing
  List()->DeleteSelectedRows();  // nothing selected
  EXPECT_TRUE(m_frame->GetUndoHistory().Empty());
  EXPECT_FALSE(UndoEnabled());
}

// A log target that hands every line on and, at the first one, runs a check: lines come
// while the run goes on.
class DuringRun : public wxLog {
 public:
  DuringRun(std::function<void()> check) : m_check(std::move(check)) {
    m_next = wxLog::SetActiveTarget(this);
  }
  ~DuringRun() override { wxLog::SetActiveTarget(m_next); }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override {
    if (m_check) std::exchange(m_check, nullptr)();
    m_next->LogRecord(level, msg, info);
  }

 private:
  std::function<void()> m_check;
  wxLog* m_next;
};

TEST_F(Undo, NothingIsUndoneWhileARunGoesOn) {
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "a.dvi", "a"));
  Start();
  m_frame->GetExecSettings().exec = "true";
  m_frame->GetExecSettings().extension = "dvi";
  AppendRows(List(), {files / "a.dvi", files / "b.jpg"});
  Menu(ID_CLEAR_LIST);  // the step to undo: two rows
  AppendRows(List(), {files / "a.dvi"});
  ASSERT_TRUE(UndoEnabled());
  bool running = false, enabled = true;
  std::vector<RowState> rowsDuring;
  {
    DuringRun check([&] {
      running = m_frame->IsRunning();
      enabled = UndoEnabled();
      Menu(ID_UNDO);
      rowsDuring = Rows(*List());
    });
    Menu(ID_RUN);
  }
  EXPECT_TRUE(running);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(rowsDuring.size(), 1u);  // the undo did nothing
  EXPECT_TRUE(UndoEnabled());        // and is there again after the run
  Menu(ID_UNDO);
  EXPECT_EQ(List()->ShownRowCount(), 2);
}
}  // namespace
