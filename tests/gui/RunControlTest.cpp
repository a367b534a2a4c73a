// A run the user can watch, stop and trust: progress, Stop, quitting during a run, results
// per row, the summary, parallel jobs, the up-to-date skip and the dry run.
#include <signal.h>
#include <sys/time.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/InstanceChannel.h"
#include "app/QuitSignals.h"
#include "core/GtkLookup.h"
#include "core/TextUtil.h"
#include "exec/CapturedOutput.h"
#include "exec/RunSession.h"
#include "filelist/RowResults.h"
#include "support/GuiSupport.h"

namespace {
using Clock = std::chrono::steady_clock;

class RunControl : public FrameTest {
 protected:
  // The configured command: a shell script, the file name as its $1.
  void Script(const wxString& script, const wxString& extension = "dvi") {
    ExecSettings& s = m_frame->GetExecSettings();
    s = ExecSettings{"/bin/sh", "-c '" + script + "' sh", extension, "", ""};
  }
  // Calls `what` from within the next run's event loop as soon as `ready` holds (asked every
  // few milliseconds). After `seconds` without it `what` is called all the same, so that the
  // run ends, and Ready() stays false.
  void When(std::function<bool()> ready, std::function<void()> what, double seconds = 20.0) {
    m_ready = false;
    m_timer = std::make_unique<wxTimer>();
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    m_timer->Bind(wxEVT_TIMER, [this, ready, what, deadline](wxTimerEvent&) {
      const bool now = ready();
      if (!now && Clock::now() < deadline) return;
      m_timer->Stop();
      m_ready = now;
      what();
    });
    m_timer->Start(10);
  }
  // Whether `ready` of the last When() held before its `what` ran. Once the run is over the
  // timer goes, so that it never acts after the run it was meant for.
  bool Ready() {
    m_timer.reset();
    return m_ready;
  }
  // The pid that `pidFile` holds; 0 while it is missing or holds no pid yet.
  static pid_t PidFromFile(const wxString& pidFile) {
    std::ifstream in(FileNameBytes(pidFile));
    pid_t pid = 0;
    return in >> pid && pid > 0 ? pid : 0;
  }
  static bool Alive(pid_t pid) {
    if (pid <= 0) return false;
    // A zombie is gone but for its entry; its state in /proc tells.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    return !text.empty() && text.find(") Z ") == std::string::npos;
  }
  // Whether the child whose pid `pidFile` holds runs; the pid goes to `pid`.
  static bool ChildRuns(const wxString& pidFile, pid_t& pid) {
    pid = PidFromFile(pidFile);
    return Alive(pid);
  }
  // Whether `pid` ends within a while: a killed process is gone a moment after its signal.
  static bool Ends(pid_t pid) {
    return PumpUntil([pid] { return !Alive(pid); }, 10.0);
  }
  std::unique_ptr<wxTimer> m_timer;
  bool m_ready = false;
};

TEST_F(RunControl, ProgressShowsRowsDoneTheCurrentFileAndTheTitle) {
  Start();
  ScratchDir files;
  // Rows longer than the second between two showings of the progress.
  Script("sleep 1.5");
  for (const char* name : {"a.dvi", "b.dvi", "c.dvi"}) List()->AppendPath(files / name);
  wxString status, title;
  std::vector<wxString> results;
  std::vector<long> selected;
  // Looked at once the first row is counted done, while the second runs.
  When([this] { return Status().StartsWith("1/"); },
       [&] {
         status = Status();
         title = m_frame->GetTitle();
         results = Column(List(), kColResult);
         selected = List()->SelectedRows();
       });
  Menu(ID_RUN);
  EXPECT_TRUE(Ready()) << "the status never showed one row done";
  EXPECT_EQ(status, wxString("1/3 b.dvi"));
  EXPECT_EQ(title, wxString("Kelvane 1/3"));
  // The running row is told by its result, not by the selection.
  EXPECT_EQ(results, (std::vector<wxString>{L"成功", L"実行中", L""}));
  EXPECT_EQ(selected, std::vector<long>{});
  EXPECT_EQ(m_frame->GetTitle(), wxString("Kelvane"));
  // Nothing failed: the usual closing text, then the counts.
  EXPECT_TRUE(Status().StartsWith(L"Run 3 files.  3 件: 成功 3，失敗 0，スキップ 0（")) << Status();
  EXPECT_EQ(Column(List(), 3), (std::vector<wxString>{L"成功", L"成功", L"成功"}));
}

// Paths later starts hand over during a run wait for its end: a log line says so at once,
// and the rows of every hand-over come when the run is over.
TEST_F(RunControl, PathsHandedOverDuringARunComeAfterIt) {
  Start();
  ScratchDir files;
  Script("sleep 0.3");
  List()->AppendPath(files / "a.dvi");
  ASSERT_TRUE(WriteBytes(files / L"後 b.dvi", "x"));
  ASSERT_TRUE(WriteBytes(files / L"後 c.dvi", "x"));
  long rowsDuring = -1;
  When([this] { return m_frame->IsRunning(); },
       [&] {
         m_frame->AcceptStartPaths({files / L"後 b.dvi"});
         m_frame->AcceptStartPaths({files / L"後 c.dvi"});  // a second later start
         rowsDuring = List()->ShownRowCount();
       });
  Menu(ID_RUN);
  EXPECT_TRUE(Ready());
  EXPECT_EQ(rowsDuring, 1);
  // The handed paths are added beside the window once the run is over.
  ASSERT_TRUE(
      PumpUntil([&] { return !m_frame->IsRunning() && List()->ShownRowCount() == 3; }, 60.0));
  const std::vector<wxString> log = LogMessages();
  EXPECT_EQ(
      std::count(
          log.begin(), log.end(),
          wxString(
              L"ほかの起動から 1 個のパスを受け取りました．今の処理が終わってから追加します．")),
      2);
  EXPECT_EQ(log.back(), wxString(L"2 ファイルが追加されました．"));
  ASSERT_EQ(List()->ShownRowCount(), 3);
  EXPECT_EQ(List()->GetRowPath(1), files / L"後 b.dvi");
  EXPECT_EQ(List()->GetRowPath(2), files / L"後 c.dvi");
  EXPECT_EQ(m_frame->GetUndoHistory().Size(), 1u);  // the add; a run is no undo step
}

// A relative path that a later start hands over after a run is taken in the start folder,
// the later start's own (the channel belongs to that folder), not in the folder of the last
// row run, which the working folder is then.
TEST_F(RunControl, ARelativePathHandedOverAfterARunIsTakenInTheStartFolder) {
  Start();
  ScratchDir files;
  Script("true");
  List()->AppendPath(files / "a.dvi");
  ASSERT_TRUE(WriteBytes(files / "late.dvi", "row folder"));
  ASSERT_TRUE(WriteBytes(*m_start / "late.dvi", "start folder"));
  const wxString channel = InstanceChannelName(m_start->Path());
  m_frame->ListenForLaterStarts(channel);
  Menu(ID_RUN);
  ASSERT_EQ(ReadBytes("late.dvi"), "row folder");  // the working folder is the row's now
  ASSERT_TRUE(HandOverPaths(channel, {"late.dvi"}, 3000));
  ASSERT_TRUE(
      PumpUntil([&] { return List()->ShownRowCount() == 2 && !m_frame->IsRunning(); }, 60.0));
  const wxString added = List()->GetRowPath(1);
  EXPECT_TRUE(wxIsAbsolutePath(added)) << added;
  EXPECT_EQ(ReadBytes(added), "start folder") << added;
}

// Stop ends the running program and its group and starts no further row; a program that
// ignores SIGTERM is killed after the delay. The stopped row and those never started are
// counted as such.
TEST_F(RunControl, StopEndsTheProgramAndItsChildrenAndSkipsTheRest) {
  const struct {
    const char* what;
    const char* script;
    const wchar_t* end;
  } cases[] = {
      {"obeys SIGTERM", "sleep 30 & echo $! > kids; wait", L"シグナル 15 で終了しました．"},
      {"ignores SIGTERM", "trap \"\" TERM; (trap \"\" TERM; sleep 30) & echo $! > kids; wait",
       L"シグナル 9 で終了しました．"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    m_frame->SetRunTimings(
        ProgramTimings{std::chrono::milliseconds(100), std::chrono::milliseconds(300)});
    ScratchDir files;
    Script(c.script);
    for (const char* name : {"a.dvi", "b.dvi", "c.dvi"}) List()->AppendPath(files / name);
    bool stopEnabled = false;
    pid_t child = 0;
    Clock::time_point stopped;
    // Stopped once the first row's program has started its child.
    When([&] { return ChildRuns(files / "kids", child); },
         [&] {
           stopEnabled = m_frame->GetMenuBar()->IsEnabled(ID_STOP);
           stopped = Clock::now();
           Menu(ID_STOP);
         });
    Menu(ID_RUN);
    ASSERT_TRUE(Ready()) << "the child was never seen running";
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(5));
    EXPECT_TRUE(stopEnabled);
    EXPECT_EQ(Column(List(), 3), (std::vector<wxString>{L"中止", L"未実行", L"未実行"}));
    EXPECT_TRUE(Ends(child));
    const std::vector<wxString> log = LogMessages();
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(std::find(log.begin(), log.end(), wxString(c.end)), log.end());
    EXPECT_EQ(log[log.size() - 2], wxString(L"中止しました．"));
    EXPECT_TRUE(log.back().StartsWith(L"3 件: 成功 0，失敗 0，スキップ 0，中止 3（")) << log.back();
    EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(ID_STOP));
    Close();
  }
}

// A tool that starts A in a session of its own (util-linux setsid), A starting a real sleep
// B in another: the window's Stop ends both with the run; a tool that ended by itself leaves
// them running until the window goes, which ends them.
TEST_F(RunControl, WhatAToolStartedWithSetsidTwiceEndsWithStopOrWithTheWindow) {
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Stop" : "the tool ended by itself, then the window closed");
    Start();
    m_frame->SetRunTimings(
        ProgramTimings{std::chrono::milliseconds(100), std::chrono::milliseconds(300)});
    ScratchDir files;
    const std::string ids = FileNameBytes(files / "ids");
    ASSERT_TRUE(WriteBytes(files / "a.sh",
                           "setsid sleep 300 &\n"
                           "until [ \"$(cat /proc/$!/comm)\" = sleep ]; do sleep 0.01; done\n"
                           "echo \"$! $$\" > '" +
                               ids + ".tmp'\nmv '" + ids + ".tmp' '" + ids + "'\nwait\n"));
    ASSERT_TRUE(
        WriteBytes(files / "tool.sh",
                   "setsid /bin/sh '" + FileNameBytes(files / "a.sh") + "' &\n" +
                       (stop ? "wait\n" : "until [ -s '" + ids + "' ]; do sleep 0.05; done\n")));
    Script("/bin/sh " + files / "tool.sh");
    List()->AppendPath(files / "a.dvi");
    pid_t a = 0, b = 0;
    const auto both = [&] {
      std::ifstream in(ids);
      return in >> b >> a && Alive(a) && Alive(b);
    };
    if (stop) When(both, [&] { Menu(ID_STOP); });
    Menu(ID_RUN);
    if (stop) {
      ASSERT_TRUE(Ready()) << "A and B were never seen running";
      EXPECT_EQ(Column(List(), 3), (std::vector<wxString>{L"中止"}));
    } else {
      ASSERT_TRUE(PumpUntil(both, 20.0)) << "A and B were never seen running";
      EXPECT_EQ(Column(List(), 3), (std::vector<wxString>{L"成功"}));
      EXPECT_TRUE(Alive(a) && Alive(b)) << "ended with the run";
      Close();
    }
    EXPECT_TRUE(Ends(a)) << "A survived";
    EXPECT_TRUE(Ends(b)) << "B survived";
    if (stop) {
      const std::vector<wxString> log = LogMessages();
      for (const wxString& line : log)
        EXPECT_EQ(line.Find(L"終わらせられませんでした"), wxNOT_FOUND) << line;
      Close();
    }
    for (const pid_t pid : {a, b})
      if (Alive(pid)) kill(pid, SIGKILL);
  }
}

// A stopped run in which nothing failed still points at what is left: the first row it
// halted is selected, scrolled back into view and its result column shown with the names,
// though the list was scrolled to its top and sideways meanwhile.
TEST_F(RunControl, AStoppedRunWithoutFailuresShowsTheFirstHaltedRow) {
  Start();
  ScratchDir files;
  Script("case $1 in wait*) echo $$ > kids; sleep 30;; esac");
  const long halted = 60;  // below the rows in view at the first start's size
  for (long row = 0; row < halted; ++row)
    List()->AppendPath(files / wxString::Format("r%02ld.dvi", row));
  for (const char* name : {"wait.dvi", "z1.dvi", "z2.dvi"}) List()->AppendPath(files / name);
  // The list starts scrolled sideways, the names' start out of view (the columns being wider
  // than the window), as the person's scroll bar leaves it.
  PumpPending();
  static auto* adjustment = GtkFunction<void*(GtkWidget*)>("gtk_scrollable_get_hadjustment");
  static auto* setValue = GtkFunction<void(void*, double)>("gtk_adjustment_set_value");
  ASSERT_TRUE(adjustment && setValue);
  setValue(adjustment(List()->GtkGetTreeView()), 150);
  PumpPending();
  const std::optional<wxRect> before = List()->CellRect(0, kColPath);
  ASSERT_TRUE(before);
  ASSERT_LT(before->x, 0);
  pid_t child = 0;
  // Stopped once the waiting row runs and the list shows it running.
  When(
      [&] {
        return ChildRuns(files / "kids", child) &&
               List()->GetRowResult(halted) == wxString(L"実行中");
      },
      [&] {
        List()->EnsureRowVisible(0);
        Menu(ID_STOP);
      });
  Menu(ID_RUN);
  ASSERT_TRUE(Ready()) << "the row to stop was never seen running";
  std::vector<wxString> expected(halted, L"成功");
  expected.insert(expected.end(), {L"中止", L"未実行", L"未実行"});
  EXPECT_EQ(Column(List(), 3), expected);
  const std::vector<long> selected = List()->SelectedRows();
  ASSERT_FALSE(selected.empty()) << "no row selected";
  EXPECT_EQ(selected.front(), halted);
  for (long row : selected) EXPECT_GE(row, halted) << "a row that succeeded is selected";
  // GTK animates a scroll over the frames to come: the result is in view once it has ended.
  const bool shown = PumpUntil([&] {
    const std::optional<wxRect> result = List()->CellRect(halted, 3);
    const std::optional<wxRect> name = List()->CellRect(halted, kColPath);
    return result && result->x >= 0 && result->GetRight() <= List()->VisibleWidth() && name &&
           name->x >= 0;
  });
  EXPECT_TRUE(shown) << "the halted row's result is not in view; the row is "
                     << (List()->RowRect(halted) ? "in view" : "out of view") << ", the top row "
                     << List()->TopRow();
}

// The dry run's own lines, straight from LogDryRun: each row's plan in list order (a row of
// another extension, one the recipe declines and one without its folder among them), then
// the count of the rows that would run. Nothing runs and the working folder stays.
TEST_F(RunControl, DryRunLogsEachRowsPlanAndCountsOnlyTheRowsToRun) {
  Start();
  ScratchDir files;
  const wxString folder = FromFileNameBytes(*EnterableFolder(FileNameBytes(files.Path())));
  RunRecipe recipe;
  recipe.extension = "dvi";
  recipe.jobFor = [](const wxString& /*folder*/, const wxString& name,
                     const std::function<void(const wxString&)>& log) -> std::optional<RowJob> {
    if (name == "declined.dvi") {
      log("declined " + name);
      return std::nullopt;
    }
    RowJob job;
    job.cmd.argv = {"/bin/sh", "-c", ": > ran"};
    job.cmd.shown = "tool " + name;
    return job;
  };
  for (const wxString& row : {files / "a.dvi", files / "x.tex", files / "declined.dvi",
                              wxString("/nonexistent/d.dvi"), files / "c.dvi"})
    List()->AppendPath(row);
  m_frame->GetLogPane()->Clear();
  const wxString cwd = wxGetCwd();
  LogDryRun(m_frame, List()->Rows(), recipe);
  EXPECT_EQ(LogMessages(), (std::vector<wxString>{
                               folder + L" に移動します．", L"tool a.dvi を実行します．",
                               L"ファイルの拡張子(tex)が異なります．スキップします．",
                               folder + L" に移動します．", "declined declined.dvi",
                               L"/nonexistent/d.dvi 作業フォルダが見つかりません．スキップします．",
                               folder + L" に移動します．", L"tool c.dvi を実行します．",
                               L"2 件を実行します．（確認のみ）"}));
  EXPECT_EQ(Status(), wxString(L"2 件を実行します．（確認のみ）"));
  EXPECT_EQ(wxGetCwd(), cwd);
  EXPECT_FALSE(wxFileExists(files / "ran"));
}

// After a stop every row is accounted for; "keep failed" keeps what is not done, and the
// continued run (Ctrl-Shift-R) runs exactly the rows that did not succeed, with the same
// command, and counts only those.
TEST_F(RunControl, AStoppedRunCountsEveryRowAndContinueRunsTheRest) {
  Start();
  ScratchDir files;
  // Each row notes its name; "b" fails, "c" waits until it is stopped (the first time).
  Script("echo $1 >> record; case $1 in b*) exit 3;; c*) test -e go || { echo $$ > kids; "
         "sleep 30; };; esac");
  const wxString rows[] = {files / "a.dvi", files / "b.dvi", files / "c.dvi", files / "d.dvi",
                           files / "e.dvi"};
  for (const wxString& row : rows) List()->AppendPath(row);
  pid_t child = 0;
  When([&] { return ChildRuns(files / "kids", child); }, [&] { Menu(ID_STOP); });
  Menu(ID_RUN);
  ASSERT_TRUE(Ready()) << "the row to stop was never seen running";
  EXPECT_EQ(Column(List(), 3),
            (std::vector<wxString>{L"成功", L"失敗 3", L"中止", L"未実行", L"未実行"}));
  EXPECT_TRUE(Status().StartsWith(L"5 件: 成功 1，失敗 1，スキップ 0，中止 3（")) << Status();
  EXPECT_EQ(ReadBytes(files / "record"), "a.dvi\nb.dvi\nc.dvi\n");

  ASSERT_TRUE(WriteBytes(files / "go", ""));
  ASSERT_TRUE(wxRemoveFile(files / "record"));
  ASSERT_TRUE(Press(List(), 'R', wxMOD_CONTROL | wxMOD_SHIFT,
                    [&] { return !m_frame->IsRunning() && wxFileExists(files / "record") &&
                                    Status().Contains(L"件: "); }));
  EXPECT_EQ(ReadBytes(files / "record"), "b.dvi\nc.dvi\nd.dvi\ne.dvi\n");
  EXPECT_EQ(Column(List(), 3),
            (std::vector<wxString>{L"成功", L"失敗 3", L"成功", L"成功", L"成功"}));
  EXPECT_TRUE(Status().StartsWith(L"4 件: 成功 3，失敗 1，スキップ 0（")) << Status();

  Menu(ID_KEEP_FAILED);
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{rows[1]}));
}

// The close box and Ctrl-Q during a run stop it, then quit with the settings written.
TEST_F(RunControl, QuittingDuringARunStopsItAndSavesTheSettings) {
  for (const bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "Ctrl-Q");
    Start();
    ScratchDir files;
    Script("sleep 30 & echo $! > kids; wait");
    List()->AppendPath(files / "a.dvi");
    List()->AppendPath(files / "b.dvi");
    vaVorUriri* frame = m_frame;
    // A later start that comes while the window quits is refused, so that it opens a window
    // of its own instead of handing its paths to one that goes.
    const wxString channel = InstanceChannelName(files.Path());
    frame->ListenForLaterStarts(channel);
    bool handedWhileQuitting = true;
    pid_t child = 0;
    Clock::time_point quitAt;
    When([&] { return ChildRuns(files / "kids", child); },
         [frame, closeBox, &quitAt, &channel, &files, &handedWhileQuitting] {
           quitAt = Clock::now();
           if (closeBox) {
             frame->Close();
           } else {
             wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
             frame->ProcessWindowEvent(quit);
           }
           handedWhileQuitting = HandOverPaths(channel, {files / "late.dvi"}, 3000);
         });
    // With another window open (a notice, say), the window is hidden when it is closed and
    // deleted a turn later: the settings are written by the time it is hidden.
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    other->Show();
    bool hidden = false, savedWhenHidden = false;
    frame->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
      event.Skip();
      if (event.IsShown() || hidden) return;
      hidden = true;
      savedWhenHidden = wxFileExists(*m_start / "kelvane.ini");
    });
    Menu(ID_RUN);
    EXPECT_TRUE(Ready()) << "the child was never seen running";
    EXPECT_FALSE(handedWhileQuitting);
    EXPECT_LT(Clock::now() - quitAt, std::chrono::seconds(5));
    ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.GetCount() == 1; }));
    m_frame = nullptr;
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(savedWhenHidden);
    other->Destroy();
    ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    EXPECT_TRUE(Ends(child));
    EXPECT_NE(FromFileNameBytes(ReadBytes(*m_start / "kelvane.ini")).Find("exec=/bin/sh"),
              wxNOT_FOUND);
    wxRemoveFile(*m_start / "kelvane.ini");
  }
}

// SIGTERM during a run: the run stops, the settings are written and the window goes.
TEST_F(RunControl, SigtermDuringARunStopsItAndQuits) {
  Start();
  ScratchDir files;
  Script("sleep 30 & echo $! > kids; wait");
  List()->AppendPath(files / "a.dvi");
  pid_t child = 0;
  Clock::time_point signalled;
  When([&] { return ChildRuns(files / "kids", child); },
       [&signalled] {
         signalled = Clock::now();
         raise(SIGTERM);
       });
  Menu(ID_RUN);
  EXPECT_TRUE(Ready()) << "the child was never seen running";
  EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(5));
  const bool closed = PumpUntil([] { return wxTopLevelWindows.empty(); });
  ForgetQuitSignal();  // even when the window stayed, so that later windows do not quit
  ASSERT_TRUE(closed);
  m_frame = nullptr;
  EXPECT_TRUE(Ends(child));
  EXPECT_TRUE(wxFileExists(*m_start / "kelvane.ini"));
}

TEST_F(RunControl, EachRowShowsItsResultAndFailedRowsAreSelectedAndKept) {
  Start();
  ScratchDir files;
  ASSERT_TRUE(wxMkdir(files / "sub"));
  Script("case $1 in ok*) exit 0;; three*) exit 3;; sig*) kill -TERM $$;; esac");
  const wxString rows[] = {files / "ok.dvi", files / "three.dvi",  files / "sig.dvi",
                           files / "x.tex",  "/nonexistent/f.dvi", files / "ok2.dvi"};
  for (const wxString& row : rows) List()->AppendPath(row);
  Menu(ID_RUN);
  EXPECT_EQ(Column(List(), 3), (std::vector<wxString>{L"成功", L"失敗 3", L"シグナル 15",
                                                      L"スキップ", L"起動失敗", L"成功"}));
  const wxString summary = Status();
  EXPECT_TRUE(summary.StartsWith(L"6 件: 成功 2，失敗 3，スキップ 1（")) << summary;
  EXPECT_EQ(LogMessages().back(), summary);
  EXPECT_EQ(List()->SelectedRows(), (std::vector<long>{1, 2, 4}));
  // The first failed row's result is in view at the first start's size, the widths kept.
  int rowWidth = 0;
  for (int col = 0; col < 4; ++col) rowWidth += List()->ColumnWidth(col);
  ASSERT_GT(rowWidth, List()->VisibleWidth());
  PumpPending();
  const std::optional<wxRect> result = List()->CellRect(1, 3);
  ASSERT_TRUE(result);
  EXPECT_GE(result->x, 0);
  EXPECT_LE(result->GetRight(), List()->VisibleWidth());
  EXPECT_EQ(List()->ColumnWidth(0), 380);
  EXPECT_EQ(List()->ColumnWidth(3), 80);
  EXPECT_TRUE(std::find(LogMessages().begin(), LogMessages().end(),
                        wxString(L"シグナル 15 で終了しました．")) != LogMessages().end());

  Menu(ID_KEEP_FAILED);
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{rows[1], rows[2], rows[4]}));
  EXPECT_EQ(Status(), wxString("Clear 3 files."));
  // A missing program fails every row it is asked to run.
  m_frame->GetExecSettings().exec = "kelvane-no-such-program";
  Menu(ID_RUN);
  EXPECT_EQ(Column(List(), 3), (std::vector<wxString>{L"起動失敗", L"起動失敗", L"起動失敗"}));
}

// At the first start's size (480 x 480) a failed row's name and result are both in view,
// without scrolling sideways, the stored widths kept: the result is the second column. With a
// name column wider than the window (and the view scrolled sideways before the run) the
// names stay in view: a failure never scrolls them away.
TEST_F(RunControl, AFailedRowsNameAndResultAreInViewAtTheDefaultSize) {
  const struct {
    int nameWidth;
    int scrolledBefore;  // pixels the view was scrolled to the right before the run
    bool resultInView;
  } cases[] = {{380, 0, true}, {380, 150, true}, {700, 0, false}, {700, 400, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "name column " << c.nameWidth << ", scrolled " << c.scrolledBefore);
    Start();
    ASSERT_EQ(m_frame->GetSize(), wxSize(480, 480));
    ScratchDir files;
    Script("case $1 in bad*) exit 2;; esac");
    for (int i = 0; i < 30; ++i)
      List()->AppendPath(files / wxString::Format(i == 20 ? "bad%02d.dvi" : "ok%02d.dvi", i));
    List()->ResizeColumn(kColPath, c.nameWidth);
    PumpPending();
    if (c.scrolledBefore > 0) {
      // As the person's scroll bar does: GTK's horizontal adjustment.
      static auto* adjustment = GtkFunction<void*(GtkWidget*)>("gtk_scrollable_get_hadjustment");
      static auto* setValue = GtkFunction<void(void*, double)>("gtk_adjustment_set_value");
      ASSERT_TRUE(adjustment && setValue);
      setValue(adjustment(List()->GtkGetTreeView()), c.scrolledBefore);
      PumpPending();
      ASSERT_LT(List()->CellRect(0, kColPath)->x, 0);
    }
    Menu(ID_RUN);
    ASSERT_TRUE(Status().StartsWith(L"30 件: 成功 29，失敗 1，")) << Status();
    PumpPending();
    const wxRect view(0, 0, List()->VisibleWidth(), List()->GetClientSize().y);
    const std::optional<wxRect> name = List()->CellRect(20, kColPath);
    const std::optional<wxRect> result = List()->CellRect(20, kColResult);
    ASSERT_TRUE(name && result);
    // The name's start (and at the default widths the whole name cell) and the result.
    EXPECT_GE(name->x, 0) << "the names were scrolled away";
    EXPECT_GE(name->y, 0);
    EXPECT_LE(name->GetBottom(), view.GetBottom());
    if (c.resultInView) {
      EXPECT_TRUE(view.Contains(*name)) << name->x << "+" << name->width << " in " << view.width;
      EXPECT_TRUE(view.Contains(*result))
          << result->x << "+" << result->width << " in " << view.width;
    }
    EXPECT_EQ(List()->ColumnWidth(kColPath), c.nameWidth);
    EXPECT_EQ(List()->ColumnWidth(kColResult), 80);
    Close();
  }
}

// With two jobs the programs overlap, yet each row's lines come together, in list order.
// The slow row's program ends only once the other two have run to their end (or after
// 20 s), so the events the programs note show the overlap without timing them.
TEST_F(RunControl, ParallelJobsKeepTheLogInListOrderAndRunInEachRowsFolder) {
  Start();
  ScratchDir one, two, noted;
  const wxString events = "\"" + noted / "events" + "\"";
  const auto waitFor = [&](const wxString& line) {
    return "i=0; until grep -qx \"" + line + "\" " + events +
           " || test $i -ge 400; do sleep 0.05; i=$((i+1)); done";
  };
  // quick ends only once slow has started (on a loaded machine it could be over before
  // slow's shell began), slow only once mid has ended.
  Script("echo start $1 >> " + events + "; case $1 in slow*) " + waitFor("end mid.dvi") +
         ";; quick*) " + waitFor("start slow.dvi") + ";; esac; pwd -P > $1.where; echo end $1 >> " +
         events + "; echo done $1");
  for (const wxString& row : {one / "slow.dvi", two / "quick.dvi", one / "mid.dvi"})
    List()->AppendPath(row);
  m_frame->GetExecSettings().jobs = 2;
  Menu(ID_RUN);
  // slow and quick start together; mid takes quick's place; slow ends last.
  const wxString seen = FromFileNameBytes(ReadBytes(noted / "events"));
  const wxArrayString split = wxSplit(seen, '\n', 0);
  std::vector<wxString> order(split.begin(), split.end());
  ASSERT_EQ(order.size(), 7u) << seen;
  std::sort(order.begin(), order.begin() + 2);  // which of the first two wrote first is chance
  EXPECT_EQ(order, (std::vector<wxString>{"start quick.dvi", "start slow.dvi", "end quick.dvi",
                                          "start mid.dvi", "end mid.dvi", "end slow.dvi", ""}))
      << seen;
  const auto real = [](const ScratchDir& d) {
    return std::filesystem::canonical(FileNameBytes(d.Path())).string() + "\n";
  };
  EXPECT_EQ(ReadBytes(one / "slow.dvi.where"), real(one));
  EXPECT_EQ(ReadBytes(two / "quick.dvi.where"), real(two));
  EXPECT_EQ(ReadBytes(one / "mid.dvi.where"), real(one));
  std::vector<wxString> done;
  for (const wxString& line : LogMessages())
    if (line.StartsWith("done ") || line.EndsWith(L"に移動しました．")) done.push_back(line);
  EXPECT_EQ(done, (std::vector<wxString>{one.Path() + L" に移動しました．", "done slow.dvi",
                                         two.Path() + L" に移動しました．", "done quick.dvi",
                                         one.Path() + L" に移動しました．", "done mid.dvi"}));
  EXPECT_EQ(wxGetCwd(), one.Path());  // the last row's folder, as with one job
}

TEST_F(RunControl, RowsWhoseOutputIsNewerAreSkippedWhenAsked) {
  Start();
  ScratchDir files;
  Script("echo ran $1");
  m_frame->GetExecSettings().output_ext = "pdf";
  m_frame->GetExecSettings().output_pipe = " ";
  m_frame->GetExecSettings().skip_up_to_date = true;
  const auto touch = [&](const wxString& name, time_t when) {
    ASSERT_TRUE(WriteBytes(files / name, "x"));
    const struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(FileNameBytes(files / name).c_str(), times), 0);
  };
  touch("old.dvi", 1000);
  touch("old.pdf", 2000);  // newer output: skipped
  touch("same.dvi", 3000);
  touch("same.pdf", 3000);  // just as new: skipped
  touch("new.dvi", 5000);
  touch("new.pdf", 4000);   // older output: run
  touch("none.dvi", 5000);  // no output: run
  for (const char* name : {"old.dvi", "same.dvi", "new.dvi", "none.dvi"})
    List()->AppendPath(files / name);
  Menu(ID_RUN);
  EXPECT_EQ(Column(List(), 3), (std::vector<wxString>{L"スキップ", L"スキップ", L"成功", L"成功"}));
  const std::vector<wxString> log = LogMessages();
  EXPECT_TRUE(std::find(log.begin(), log.end(),
                        wxString(L"old.pdf は最新です．スキップします．")) != log.end());
  EXPECT_TRUE(std::find(log.begin(), log.end(), wxString("ran new.dvi")) != log.end());
  EXPECT_TRUE(std::find(log.begin(), log.end(), wxString("ran old.dvi")) == log.end());
}

// A program that failed may leave a newer but broken output: that row runs again on the
// next run, and after a restart too, until it succeeds; then it is up to date again.
TEST_F(RunControl, ARowWhoseLastRunFailedIsNeverUpToDate) {
  ScratchDir files;
  const auto settings = [&](const char* script) {
    Script(wxString::Format("echo ran >> record; echo half > a.pdf; %s", script));
    m_frame->GetExecSettings().made_ext = "pdf";  // made beside the input, no name passed
    m_frame->GetExecSettings().skip_up_to_date = true;
  };
  Start();
  ASSERT_TRUE(WriteBytes(files / "a.dvi", "x"));
  List()->AppendPath(files / "a.dvi");
  settings("exit 1");
  for (int run = 1; run <= 2; ++run) {
    Menu(ID_RUN);
    EXPECT_EQ(Column(List(), 3), std::vector<wxString>{L"失敗 1"}) << run;
  }
  Close();
  Start();  // the record outlives the window, beside kelvane.ini
  List()->AppendPath(files / "a.dvi");
  settings("exit 0");
  Menu(ID_RUN);
  EXPECT_EQ(Column(List(), 3), std::vector<wxString>{L"成功"});
  Menu(ID_RUN);
  EXPECT_EQ(Column(List(), 3), std::vector<wxString>{L"スキップ"});
  EXPECT_EQ(ReadBytes(files / "record"), "ran\nran\nran\n");
  EXPECT_FALSE(wxFileExists(*m_start / "kelvane-unfinished.txt"));  // nothing left undone
}

// A run long enough ends with a notice carrying its summary (the window's own notice shows
// it only while the window is not the active one); the time left shows once a few
// programs have ended.
TEST_F(RunControl, ALongRunTellsTheTimeLeftAndEndsWithANotice) {
  Start();
  ScratchDir files;
  Script("sleep 0.2");
  for (int i = 0; i < 6; ++i) List()->AppendPath(files / wxString::Format("r%d.dvi", i));
  std::vector<wxString> notices;
  m_frame->endNotice = [&](const wxString& summary) { notices.push_back(summary); };
  m_frame->GetExecSettings().notify_after = 0;
  wxString seenLeft;
  When([&] {
        wxStatusBar* bar = m_frame->GetStatusBar();
        if (bar->GetFieldsCount() > 1 && bar->GetStatusText(1).Contains(L"残り約 "))
          seenLeft = bar->GetStatusText(1);
        return !seenLeft.empty();
      },
      [] {});
  Menu(ID_RUN);
  EXPECT_TRUE(Ready()) << "no time left was shown";
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(notices[0].StartsWith(L"6 件: 成功 6，失敗 0，スキップ 0（")) << notices[0];
  m_frame->GetExecSettings().notify_after = 3600;  // a short run: no notice
  Menu(ID_RUN);
  EXPECT_EQ(notices.size(), 1u);
}

// Each row's own lines of the last run, from the popup's command or Enter, with two jobs
// whose output interleaves in time.
TEST_F(RunControl, ARowsOutputShowsThatRowsLinesOnly) {
  Start();
  ScratchDir files;
  Script("echo first $1; sleep $(cat $1); echo second $1; test $1 != b.dvi");
  ASSERT_TRUE(WriteBytes(files / "a.dvi", "0.4"));
  ASSERT_TRUE(WriteBytes(files / "b.dvi", "0.1"));
  ASSERT_TRUE(WriteBytes(files / "c.dvi", "0.1"));
  for (const char* name : {"a.dvi", "b.dvi", "c.dvi"}) List()->AppendPath(files / name);
  m_frame->GetExecSettings().jobs = 2;
  Menu(ID_RUN);
  const auto focus = [this](long row) {
    List()->SelectRow(row);
    List()->FocusRow(row);
  };
  focus(1);
  Menu(ID_SHOW_OUTPUT);
  RowOutputView* view = m_frame->GetOutputView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsShown());
  EXPECT_EQ(view->GetTitle(), wxString(L"b.dvi の出力"));
  const wxArrayString split = wxSplit(view->Text()->GetValue(), '\n', 0);
  const std::vector<wxString> lines(split.begin(), split.end());
  const std::vector<wxString> expected = {files.Path() + L" に移動しました．",
                                          "(the command line)",
                                          "first b.dvi",
                                          "second b.dvi",
                                          L"終了",
                                          L"終了コード 1 でエラー終了しました．",
                                          ""};
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], expected[0]);
  EXPECT_EQ(std::vector<wxString>(lines.begin() + 2, lines.end()),
            std::vector<wxString>(expected.begin() + 2, expected.end()));
  // Enter on another row shows that row's in the same window.
  focus(2);
  ASSERT_TRUE(Press(List(), WXK_RETURN, wxMOD_NONE,
                    [&] { return view->GetTitle() == wxString(L"c.dvi の出力"); }));
  EXPECT_NE(view->Text()->GetValue().Find("second c.dvi"), wxNOT_FOUND);
  EXPECT_EQ(view->Text()->GetValue().Find("a.dvi"), wxNOT_FOUND);
}

// The dry run logs the command lines the run then logs, and runs nothing.
TEST_F(RunControl, DryRunShowsExactlyWhatTheRunWillRun) {
  Start();
  ScratchDir files, records;
  wxSetEnv("KELVANE_RECORD", records / "record");
  m_frame->GetExecSettings() = ExecSettings{TestTool("record-args"), "-v", "dvi", "pdf", " -o "};
  for (const wxString& row :
       {files / "a b.dvi", files / "c.tex", wxString("/nonexistent/d.dvi"), files / "-e.dvi"})
    List()->AppendPath(row);
  const auto commands = [this](const wxString& suffix) {
    std::vector<wxString> out;
    for (const wxString& line : LogMessages())
      if (line.EndsWith(suffix)) out.push_back(line.Left(line.length() - suffix.length()));
    return out;
  };
  Menu(ID_DRY_RUN);
  EXPECT_FALSE(wxFileExists(records / "record"));
  EXPECT_EQ(Status(), wxString(L"2 件を実行します．（確認のみ）"));
  const std::vector<wxString> planned = commands(L" を実行します．");
  EXPECT_EQ(planned.size(), 2u);
  EXPECT_EQ(commands(L" に移動します．"), (std::vector<wxString>{files.Path(), files.Path()}));
  m_frame->GetLogPane()->Clear();
  Menu(ID_RUN);
  wxUnsetEnv("KELVANE_RECORD");
  EXPECT_TRUE(wxFileExists(records / "record"));
  EXPECT_EQ(commands(L" を実行中．．．"), planned);
}

// A jpeg2ps that fails half-way leaves the good EPS file as it was.
TEST_F(RunControl, AFailedJpeg2psKeepsTheOldEpsFile) {
  namespace fs = std::filesystem;
  const fs::path tool = FileNameBytes(m_start->Path() + "/jpeg2ps");
  fs::copy_file(FileNameBytes(TestTool("jpeg2ps")), tool);
  fs::permissions(tool, fs::perms::owner_all);
  Start();
  ScratchDir files;
  for (const char* how : {"half", "crash"}) {
    SCOPED_TRACE(how);
    const wxString jpg = files / (wxString(how) + ".jpg"), eps = files / (wxString(how) + ".eps");
    ASSERT_TRUE(WriteBytes(jpg, how));
    ASSERT_TRUE(WriteBytes(eps, "%!PS-Adobe-3.0 EPSF-3.0\ngood\n"));
    Menu(ID_CLEAR_LIST);
    List()->AppendPath(jpg);
    Menu(ID_JPEG2EPS);
    EXPECT_EQ(ReadBytes(eps), "%!PS-Adobe-3.0 EPSF-3.0\ngood\n");
    EXPECT_TRUE(IsFailureText(List()->GetRowResult(0))) << List()->GetRowResult(0);
  }
}

// What a program prints goes to the log bounded: its first and last part, and a line that
// says how much was left out; the pane keeps its last 100,000 lines.
TEST_F(RunControl, HugeOutputReachesTheLogBounded) {
  Start();
  ScratchDir files;
  Script("seq 1 400000");
  List()->AppendPath(files / "a.dvi");
  Menu(ID_RUN);
  const std::vector<wxString> log = LogMessages();
  const auto omitted = std::find_if(log.begin(), log.end(), [](const wxString& line) {
    return line.StartsWith(L"…（") && line.EndsWith(L" バイト省略）…");
  });
  ASSERT_NE(omitted, log.end());
  EXPECT_LE(log.size(), 100000u);
  EXPECT_EQ(log.back().Left(4), wxString(L"1 件:"));
  // The first and last kKeptOutputBytes of the output at most, each line of seq's (7 bytes
  // with its line feed) with a time stamp of 10 characters.
  EXPECT_LT(m_frame->GetLogPane()->GetLastPosition(), 6 * static_cast<long>(kKeptOutputBytes));
}
}  // namespace
