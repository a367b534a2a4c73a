// The window during a run: the run's command returns at once, the window's timers fire and
// the list scrolls while the program runs, and only Stop and quit can be given.
#include <wx/timer.h>

#include <chrono>
#include <fstream>

#include "core/TextUtil.h"
#include "support/GuiSupport.h"

namespace {
using Clock = std::chrono::steady_clock;
using WindowDuringRun = FrameTest;

TEST_F(WindowDuringRun, TheRunCommandReturnsAtOnceAndTheWindowKeepsTurning) {
  Start();
  ScratchDir files;
  // The first row's program runs until it is stopped; the rows after it fill the list.
  m_frame->GetExecSettings() =
      ExecSettings{"/bin/sh", "-c 'echo $$ > running; exec sleep 120' sh", "dvi", "", ""};
  List()->AppendPath(files / "a.dvi");
  for (int i = 0; i < 200; ++i) List()->AppendPath(files / wxString::Format("x%03d.txt", i));

  wxCommandEvent run(wxEVT_MENU, ID_RUN);
  run.SetEventObject(m_frame);
  m_frame->ProcessWindowEvent(run);
  ASSERT_TRUE(m_frame->IsRunning()) << "the run ended before its command returned";
  EXPECT_TRUE(PumpUntil([&] { return !ReadBytes(files / "running").empty(); }, 60.0))
      << "the program never started";
  ASSERT_TRUE(m_frame->IsRunning());

  // A timer of the window fires again and again while the program runs.
  wxTimer timer;
  int ticks = 0;
  Clock::duration longestGap{};
  Clock::time_point last = Clock::now();
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const Clock::time_point now = Clock::now();
    longestGap = std::max(longestGap, now - last);
    last = now;
    ++ticks;
  });
  timer.Start(20);
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 25; }, 60.0)) << ticks << " ticks";
  timer.Stop();
  EXPECT_LT(longestGap, std::chrono::seconds(2));

  // The list scrolls, and the commands that would touch the rows are off.
  List()->EnsureRowVisible(200);
  EXPECT_TRUE(PumpUntil([&] { return List()->TopRow() > 0; }, 10.0));
  for (int id : {ID_RUN, ID_CONTINUE, ID_CLEAR_LIST, ID_ADD_FILES, ID_EXEC_SETTINGS, ID_UNDO,
                 ID_VERSION})
    EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(id)) << id;
  EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(ID_STOP));
  EXPECT_TRUE(m_frame->IsRunning());

  Menu(ID_STOP);
  EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  EXPECT_EQ(List()->GetRowResult(0), wxString(L"中止"));
  EXPECT_EQ(List()->GetRowResult(1), wxString(L"未実行"));
  EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(ID_RUN));
  EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(ID_STOP));
}

// Whatever way a command comes during a run, it is dropped unless it is Stop or quit: a new
// command is locked without being named anywhere.
TEST_F(WindowDuringRun, CommandsOtherThanStopAndQuitAreDropped) {
  Start();
  ScratchDir files;
  m_frame->GetExecSettings() =
      ExecSettings{"/bin/sh", "-c 'echo $$ > running; exec sleep 120' sh", "dvi", "", ""};
  List()->AppendPath(files / "a.dvi");
  List()->AppendPath(files / "b.pdf");
  wxCommandEvent run(wxEVT_MENU, ID_RUN);
  m_frame->ProcessWindowEvent(run);
  ASSERT_TRUE(m_frame->IsRunning());
  for (int id : {ID_CLEAR_LIST, ID_REMOVE_OTHER_EXT, ID_KEEP_FAILED, ID_RUN, ID_DRY_RUN}) Menu(id);
  EXPECT_EQ(List()->ShownRowCount(), 2);
  Menu(ID_STOP);
  EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  EXPECT_EQ(List()->ShownRowCount(), 2);
  for (const wxString& line : LogMessages())
    EXPECT_FALSE(line.Contains(L"確認のみ") || line.StartsWith("Clear")) << line;
}
// The row popup during a run: the run goes on while it is open, and what is tried meanwhile
// (a drop, another run, a delete from the popup) is refused, not kept for after the run.
TEST_F(WindowDuringRun, ThePopupDuringARunFreezesNothingAndKeepsNothingForLater) {
  Start();
  ScratchDir files;
  m_frame->GetExecSettings() =
      ExecSettings{"/bin/sh", "-c 'echo $$ > $1.running; sleep 1' sh", "dvi", "", ""};
  for (const char* name : {"a.dvi", "b.dvi"}) List()->AppendPath(files / name);
  bool ranMeanwhile = false;
  List()->popupShower = [&](wxMenu&, const wxPoint&) {
    // As long as a person keeps the popup open: the second row starts meanwhile.
    ranMeanwhile = PumpUntil([&] { return !ReadBytes(files / "b.dvi.running").empty(); }, 60.0);
    auto* drop = dynamic_cast<DndFile*>(List()->GetDropTarget());
    wxArrayString dropped;
    dropped.push_back(files / "dropped.dvi");
    EXPECT_FALSE(drop && drop->OnDropFiles(0, 0, dropped));
    Menu(ID_RUN);
    List()->SelectRow(0);
    List()->DeleteSelectedRows();
  };
  wxCommandEvent run(wxEVT_MENU, ID_RUN);
  m_frame->ProcessWindowEvent(run);
  ASSERT_TRUE(m_frame->IsRunning());
  List()->FocusRow(0);
  EXPECT_TRUE(List()->ShowRowPopupAtFocusedRow());
  EXPECT_TRUE(ranMeanwhile) << "the run stood still while the popup was open";
  EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  PumpPending();
  EXPECT_FALSE(m_frame->IsRunning()) << "a second run started after the first";
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{files / "a.dvi", files / "b.dvi"}));
  EXPECT_EQ(Column(List(), 3), (std::vector<wxString>{L"成功", L"成功"}));
}
}  // namespace
