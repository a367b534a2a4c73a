// What a screen reader gets of a run and of the commands, read from GTK's accessibility
// objects, which the accessibility bus passes on: a run leaves the list's selection and
// cursor where the person put them and talks at a pace a screen reader can follow, its end
// is said once without a key, F8 and Shift+F8 go to the rows that did not succeed, the panes
// are named, and commands with nothing to act on are off.
#include <wx/timer.h>

#include <algorithm>
#include <chrono>

#include "core/Ids.h"
#include "core/StatusLine.h"
#include "support/GtkAccessible.h"
#include "support/GuiSupport.h"

namespace {
using Clock = std::chrono::steady_clock;

class ScreenReader : public FrameTest {
 protected:
  /// A frame whose command takes `pause` seconds a file and fails (status 3) for the files
  /// named bad*, over the rows `names` (files in a scratch folder).
  void StartWithFiles(const std::vector<wxString>& names, const wxString& pause = "0") {
    Start();
    m_frame->GetExecSettings() =
        ExecSettings{"/bin/sh", "-c 'sleep " + pause + "; case \"$1\" in *bad*) exit 3;; esac' sh",
                     "dvi", "", ""};
    for (const wxString& name : names) List()->AppendPath(m_files / name);
  }
  StatusLine* Line() const { return dynamic_cast<StatusLine*>(m_frame->GetStatusBar()); }
  bool Enabled(int id) const { return m_frame->GetMenuBar()->IsEnabled(id); }
  bool EnabledOnTheBus(int id) const {
    return AccessibleEnabled(m_frame->GetMenuBar()->FindItem(id));
  }

  ScratchDir m_files;
};

TEST_F(ScreenReader, ARunLeavesSelectionAndCursorAloneAndTalksAtAPace) {
  std::vector<wxString> names;
  for (int i = 0; i < 12; ++i)
    names.push_back(wxString::Format(i == 3 || i == 8 ? "bad%02d.dvi" : "f%02d.dvi", i));
  StartWithFiles(names, "0.25");
  ASSERT_TRUE(Line());
  List()->SelectRow(1);
  List()->FocusRow(5);
  const std::vector<long> selected = List()->SelectedRows();
  ASSERT_EQ(selected, std::vector<long>{1});
  ASSERT_EQ(List()->FocusedRow(), 5);

  AccessibleSignalCount status(m_frame->GetStatusBar(), AccessibleSignalCount::NameChanged);
  AccessibleSignalCount title(m_frame, AccessibleSignalCount::NameChanged);
  AccessibleSignalCount notices(Line()->Notice(), AccessibleSignalCount::Shown);
  int samples = 0, moved = 0, runningSeen = 0;
  bool progressNamed = false;
  wxTimer sampler;
  sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!m_frame->IsRunning()) return;
    ++samples;
    if (List()->SelectedRows() != selected || List()->FocusedRow() != 5) ++moved;
    const std::vector<wxString> results = Column(List(), kColResult);
    runningSeen += static_cast<int>(std::count(results.begin(), results.end(), L"実行中"));
    if (wxGauge* gauge = Line()->Progress())
      progressNamed =
          progressNamed || (AccessibleRole(gauge) == AtkRoleNamed("progress bar") &&
                            InnerAccessibleName(gauge) == L"進行状況" && gauge->GetRange() == 12);
  });
  const Clock::time_point started = Clock::now();
  wxCommandEvent run(wxEVT_MENU, ID_RUN);
  m_frame->ProcessWindowEvent(run);
  ASSERT_TRUE(m_frame->IsRunning());
  sampler.Start(5);
  const int duringStart = status.Count();
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 120.0));
  sampler.Stop();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

  EXPECT_GT(samples, 20);
  EXPECT_EQ(moved, 0) << "the run moved the selection or the cursor in " << moved << " of "
                      << samples << " looks";
  EXPECT_GT(runningSeen, 0) << "no row read 実行中 while it ran";
  EXPECT_TRUE(progressNamed) << "no progress bar named 進行状況 over the 12 rows";
  // At most one change a second, and the one that tells the end.
  EXPECT_LE(status.Count() - duringStart, static_cast<int>(seconds) + 2)
      << "over a run of " << seconds << " s";
  EXPECT_LE(title.Count(), std::min(12, static_cast<int>(seconds) + 1) + 1)
      << "over a run of " << seconds << " s";
  EXPECT_EQ(Line()->Progress(), nullptr);

  // The end: said once, the cursor on the first row that did not succeed.
  EXPECT_EQ(notices.Count(), 1);
  const wxString said = AccessibleName(Line()->Notice());
  EXPECT_TRUE(said.StartsWith(L"12 件: 成功 10，失敗 2，スキップ 0（")) << said;
  EXPECT_EQ(List()->FocusedRow(), 3);
}

TEST_F(ScreenReader, F8AndShiftF8GoToTheRowsThatDidNotSucceed) {
  StartWithFiles({"a.dvi", "bad1.dvi", "c.dvi", "bad3.dvi", "bad4.dvi", "f.dvi"});
  Menu(ID_RUN);
  ASSERT_EQ(List()->FocusedRow(), 1);
  wxWindow* list = List();
  wxWindow* log = m_frame->GetLogPane();
  const struct {
    wxWindow* from;
    int modifiers;
    long to;
  } steps[] = {
      {list, wxMOD_NONE, 3},   // the next one
      {list, wxMOD_NONE, 4},   // and the next
      {list, wxMOD_NONE, 1},   // from the last, round to the first
      {list, wxMOD_SHIFT, 4},  // back, round to the last
      {list, wxMOD_SHIFT, 3},  // back
      {log, wxMOD_NONE, 4},    // from the log pane: the list takes the keyboard
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(wxString::Format("to %ld", step.to));
    const long before = List()->FocusedRow();
    EXPECT_TRUE(
        Press(step.from, WXK_F8, step.modifiers, [&] { return List()->FocusedRow() != before; }));
    EXPECT_EQ(List()->FocusedRow(), step.to);
    EXPECT_EQ(List()->SelectedRows(), std::vector<long>{step.to});
    wxWindow* focus = wxWindow::FindFocus();
    while (focus && focus != list) focus = focus->GetParent();
    EXPECT_EQ(focus, list) << "the list does not have the keyboard";
  }
}

TEST_F(ScreenReader, TheEndOfAFoldersAddAndOfACopyIsSaidOnce) {
  Start();
  for (const char* name : {"a.dvi", "b.dvi", "c.dvi"}) ASSERT_TRUE(WriteBytes(m_files / name, "x"));
  ScratchDir out;
  wxString answer;
  m_frame->GetPickers().chooseFolder = [&](wxWindow*, const wxString&, const wxString&) {
    return std::optional<wxString>(answer);
  };
  const struct {
    int command;
    wxString folder;
    const wchar_t* said;
  } cases[] = {
      {ID_ADD_FOLDER, m_files.Path(), L"3 ファイルが追加されました．"},
      {ID_COPY, out.Path(), L"3 ファイルコピーしました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    AccessibleSignalCount notices(Line()->Notice(), AccessibleSignalCount::Shown);
    answer = c.folder;
    Menu(c.command);
    EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
    EXPECT_EQ(notices.Count(), 1);
    EXPECT_EQ(AccessibleName(Line()->Notice()), wxString(c.said));
  }
}

TEST_F(ScreenReader, TheListAndTheLogAreNamed) {
  Start();
  EXPECT_EQ(InnerAccessibleName(List()), wxString(L"ファイルリスト"));
  EXPECT_EQ(InnerAccessibleName(m_frame->GetLogPane()), wxString(L"ログ"));
}

TEST_F(ScreenReader, CommandsWithNothingToActOnAreOffAndDoNothing) {
  const std::vector<int> unfinishedCommands = {ID_CONTINUE, ID_KEEP_FAILED, ID_NEXT_UNFINISHED,
                                               ID_PREVIOUS_UNFINISHED};
  const auto expectStates = [&](bool undo, bool unfinished) {
    PumpPending();
    for (int id : unfinishedCommands) {
      EXPECT_EQ(Enabled(id), unfinished) << id;
      EXPECT_EQ(EnabledOnTheBus(id), unfinished) << id;
    }
    EXPECT_EQ(Enabled(ID_UNDO), undo);
    EXPECT_EQ(EnabledOnTheBus(ID_UNDO), undo);
    // A command that has something to act on reads enabled: the bus's check can say so.
    EXPECT_TRUE(Enabled(ID_RUN));
    EXPECT_TRUE(EnabledOnTheBus(ID_RUN));
  };
  {
    SCOPED_TRACE("at the start");
    StartWithFiles({"a.dvi", "b.dvi"});
    expectStates(false, false);
  }
  {
    SCOPED_TRACE("after a run where all succeeded");
    Menu(ID_RUN);
    EXPECT_EQ(Column(List(), kColResult), (std::vector<wxString>{L"成功", L"成功"}));
    expectStates(false, false);
    // Ctrl-Shift-F and Ctrl-Shift-R pressed for real do nothing; Ctrl-K after them is heard.
    const size_t lines = LogMessages().size();
    EXPECT_TRUE(PressFirst(List(), 'F', wxMOD_CONTROL | wxMOD_SHIFT));
    EXPECT_TRUE(PressFirst(List(), 'R', wxMOD_CONTROL | wxMOD_SHIFT));
    EXPECT_TRUE(Press(List(), 'K', wxMOD_CONTROL, [&] {
      const std::vector<wxString> log = LogMessages();
      return std::any_of(log.begin() + static_cast<long>(lines), log.end(),
                         [](const wxString& l) { return l.Contains(L"確認のみ"); });
    }));
    Menu(ID_KEEP_FAILED);  // the command itself, as another way would send it
    EXPECT_EQ(List()->ShownRowCount(), 2);
    EXPECT_FALSE(m_frame->IsRunning());
  }
  {
    SCOPED_TRACE("after a change of the list");
    Menu(ID_SORT_BY_INSERTION);
    expectStates(true, false);
  }
  {
    SCOPED_TRACE("after a run with a failure");
    List()->AppendPath(m_files / "bad.dvi");
    Menu(ID_RUN);
    expectStates(true, true);
    EXPECT_TRUE(Press(List(), 'F', wxMOD_CONTROL | wxMOD_SHIFT,
                      [&] { return List()->ShownRowCount() == 1; }));
  }
}
}  // namespace
