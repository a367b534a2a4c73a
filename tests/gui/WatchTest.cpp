// Keeping outputs fresh: 「変更を監視して実行」 on the real frame with the system's real
// watcher and a recording stand-in program. A rewritten DVI runs its row again and no
// other; an editor's save by rename runs once; a burst of writes once or twice; the output
// beside the input and files of other kinds run nothing; a deleted file is 「見つからない」
// and runs when it is back; a new file in an added folder becomes a row and runs; Stop ends
// the watch. Each "nothing else ran" is checked after a later change that did run.
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <map>

#include "support/GuiSupport.h"
#include "tools/RuleDvi.h"

namespace {
// Each run of tests/tools/record-args: its first argument, the file's name (no options).
std::vector<std::string> RecordedNames(const wxString& path) {
  if (!wxFileExists(path)) return {};
  const std::vector<std::string> fields = NulFields(ReadBytes(path));
  std::vector<std::string> names;
  for (size_t i = 0; i + 1 < fields.size();) {
    const size_t count = std::stoul(fields[i + 1]);
    if (count > 0 && i + 2 < fields.size()) names.push_back(fields[i + 2]);
    i += 2 + count;
  }
  return names;
}

class Watch : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    wxSetEnv("KELVANE_RECORD", m_record);
    Start();
    m_frame->GetExecSettings() = ExecSettings{TestTool("record-args"), "", "dvi", "", ""};
    m_frame->SetWatchTiming(WatchTiming{150, 1500});
  }
  void TearDown() override {
    FrameTest::TearDown();
    wxUnsetEnv("KELVANE_RECORD");
  }
  /// `name` ("sub/a.dvi") in the test's folder, as the list shows it.
  wxString File(wxString name) const {
    name.Replace(wxS("/"), wxString(wxFILE_SEP_PATH));
    return m_files / name;
  }
  void Write(const wxString& name) { ASSERT_TRUE(WriteBytes(File(name), RuleDvi())); }
  void ListFiles(const std::vector<wxString>& names) {
    std::vector<wxString> paths;
    for (const wxString& name : names) {
      Write(name);
      paths.push_back(File(name));
    }
    AppendRows(List(), paths);
  }
  /// The runs of `name` the stand-in recorded.
  int Runs(const std::string& name) const {
    const auto names = RecordedNames(m_record);
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  int AllRuns() const { return static_cast<int>(RecordedNames(m_record).size()); }
  bool WaitRuns(const std::string& name, int runs) {
    return PumpUntil([&] { return Runs(name) >= runs; }, 60.0);
  }
  /// The watch command, as its menu item or key gives it; the watch goes on after it.
  void StartWatching() {
    wxCommandEvent event(wxEVT_MENU, ID_WATCH);
    event.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(event);
    ASSERT_TRUE(m_frame->IsRunning());
  }
  /// Rewrites `name` and waits for its row's next run: whatever else was to run because of
  /// what happened before has run by then (every change settles the same time).
  void Barrier(const std::string& name) {
    const int before = Runs(name);
    Write(name);
    ASSERT_TRUE(WaitRuns(name, before + 1)) << name << " never ran again";
    // Its run has ended and the watch shows itself again.
    ASSERT_TRUE(PumpUntil(
        [&] { return RowResultIs(name, L"成功") && Status().StartsWith(L"監視中"); }, 60.0))
        << Status();
  }
  long RowOf(const wxString& name) const {
    const auto paths = Column(List(), kColPath);
    const auto found = std::find(paths.begin(), paths.end(), File(name));
    return found == paths.end() ? -1 : static_cast<long>(found - paths.begin());
  }
  bool RowResultIs(const wxString& name, const wxString& text) const {
    const long row = RowOf(name);
    return row >= 0 && List()->GetRowResult(row) == text;
  }
  int LogCount(const wxString& text) const {
    int n = 0;
    for (const wxString& line : LogMessages()) n += line.Contains(text);
    return n;
  }

  ScratchDir m_recordDir, m_files;
  wxString m_record = m_recordDir / "record";
};

TEST_F(Watch, AChangedFileRunsItsRowAgainOnceAndNothingElseRuns) {
  ListFiles({"a.dvi", "b.dvi", "c.dvi"});
  StartWatching();
  // The first run takes every row (none has run yet).
  ASSERT_TRUE(PumpUntil([&] { return AllRuns() == 3 && RowResultIs("c.dvi", L"成功"); }, 60.0));
  EXPECT_TRUE(PumpUntil([&] { return Status().StartsWith(L"監視中（3 件）"); }));

  // One listed DVI rewritten: its row runs again, the others do not.
  Write("b.dvi");
  ASSERT_TRUE(WaitRuns("b.dvi", 2));
  Barrier("c.dvi");
  EXPECT_EQ(Runs("a.dvi"), 1);
  EXPECT_EQ(Runs("b.dvi"), 2);
  EXPECT_TRUE(RowResultIs("b.dvi", L"成功"));
  EXPECT_EQ(LogCount(File("b.dvi") + L" が変更されました．"), 1);
  EXPECT_TRUE(Status().StartsWith(L"監視中（3 件）　最後の変更 ")) << Status();
  // The row's own output is that run's, and can be shown while watching.
  List()->FocusRow(RowOf("b.dvi"));
  Menu(ID_SHOW_OUTPUT);
  ASSERT_NE(m_frame->GetOutputView(), nullptr);
  EXPECT_TRUE(m_frame->GetOutputView()->Text()->GetValue().Contains("b.dvi"));
  EXPECT_TRUE(m_frame->IsRunning());

  // An editor's save: a temporary file renamed over the DVI runs it once.
  ASSERT_TRUE(WriteBytes(File("a.dvi.tmp"), RuleDvi()));
  ASSERT_TRUE(wxRenameFile(File("a.dvi.tmp"), File("a.dvi"), true));
  ASSERT_TRUE(WaitRuns("a.dvi", 2));
  Barrier("c.dvi");
  EXPECT_EQ(Runs("a.dvi"), 2);

  // 100 writes in a burst: one run, two at most (a slow machine may split the burst).
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(WriteBytes(File("a.dvi"), RuleDvi() + std::string(i, ' ')));
  ASSERT_TRUE(WaitRuns("a.dvi", 3));
  Barrier("c.dvi");
  EXPECT_GE(Runs("a.dvi"), 3);
  EXPECT_LE(Runs("a.dvi"), 4);

  // What the command writes beside its input, and other files there, run nothing.
  ASSERT_TRUE(WriteBytes(File("a.pdf"), "%PDF-1.4"));
  ASSERT_TRUE(WriteBytes(File("b.log"), "log"));
  ASSERT_TRUE(WriteBytes(File("new.dvi"), RuleDvi()));  // not listed, no folder watched
  const int aRuns = Runs("a.dvi"), bRuns = Runs("b.dvi");
  Barrier("c.dvi");
  EXPECT_EQ(Runs("a.dvi"), aRuns);
  EXPECT_EQ(Runs("b.dvi"), bRuns);
  EXPECT_EQ(Runs("new.dvi"), 0);
  EXPECT_EQ(List()->Rows().Count(), 3);
}

TEST_F(Watch, ADeletedFileIsNotFoundOnceAndRunsWhenItComesBack) {
  ListFiles({"a.dvi", "b.dvi"});
  StartWatching();
  ASSERT_TRUE(PumpUntil([&] { return AllRuns() == 2 && RowResultIs("b.dvi", L"成功"); }, 60.0));

  ASSERT_TRUE(wxRemoveFile(File("b.dvi")));
  ASSERT_TRUE(PumpUntil([&] { return RowResultIs("b.dvi", L"見つからない"); }, 60.0));
  Barrier("a.dvi");
  EXPECT_EQ(LogCount(File("b.dvi") + L" が見つかりません．"), 1);
  EXPECT_EQ(Runs("b.dvi"), 1);

  Write("b.dvi");
  ASSERT_TRUE(WaitRuns("b.dvi", 2));
  EXPECT_TRUE(PumpUntil([&] { return RowResultIs("b.dvi", L"成功"); }));
  EXPECT_EQ(LogCount(File("b.dvi") + L" が見つかりません．"), 1);
}

// With watch_folders on, a folder added with its subfolders is watched: a new DVI there, in
// a subfolder made later too, becomes a row and runs; its output and other files do not.
TEST_F(Watch, ANewFileInAWatchedFolderBecomesARowThatRuns) {
  ASSERT_TRUE(wxMkdir(File("sub")));
  Write("a.dvi");
  Write("sub/b.dvi");
  m_frame->GetExecSettings().watch_folders = true;
  m_frame->GetExecSettings().made_ext = "pdf";  // what dvipdfm makes beside its input
  m_frame->GetPickers().chooseFolder = [this](wxWindow*, const wxString&, const wxString&) {
    return std::optional<wxString>(m_files.Path());
  };
  Menu(ID_ADD_TREE);
  ASSERT_EQ(List()->Rows().Count(), 2);
  StartWatching();
  ASSERT_TRUE(PumpUntil(
      [&] {
        return AllRuns() == 2 && !List()->GetRowResult(1).empty() &&
               List()->GetRowResult(1) != L"実行中";
      },
      60.0));

  Write("c.dvi");
  ASSERT_TRUE(PumpUntil([&] { return RowOf("c.dvi") == 2 && Runs("c.dvi") == 1; }, 60.0))
      << m_frame->GetLogPane()->GetValue().ToUTF8().data();
  EXPECT_TRUE(PumpUntil([&] { return RowResultIs("c.dvi", L"成功"); }));
  ASSERT_TRUE(wxMkdir(File("sub/deeper")));
  ASSERT_TRUE(PumpUntil(
      [&] {
        Write("sub/deeper/d.dvi");  // until the new folder's watch has seen one
        return Runs("d.dvi") >= 1;
      },
      60.0));
  EXPECT_TRUE(PumpUntil([&] { return RowResultIs("sub/deeper/d.dvi", L"成功"); }));

  ASSERT_TRUE(WriteBytes(File("c.pdf"), "%PDF-1.4"));
  ASSERT_TRUE(WriteBytes(File("sub/notes.txt"), "x"));
  Barrier("c.dvi");
  EXPECT_EQ(List()->Rows().Count(), 4);
  EXPECT_EQ(RowOf("c.pdf"), -1);
}

// Stop (Esc) ends the watch: the commands come back, and a later change runs nothing (the
// next run over the list is the only one that takes it).
TEST_F(Watch, StopEndsTheWatchAndALaterChangeRunsNothing) {
  ListFiles({"a.dvi", "b.dvi"});
  StartWatching();
  ASSERT_TRUE(PumpUntil([&] { return AllRuns() == 2 && RowResultIs("b.dvi", L"成功"); }, 60.0));
  // While watching, what changes the list or the settings is refused.
  Menu(ID_CLEAR_LIST);
  EXPECT_EQ(List()->Rows().Count(), 2);

  ASSERT_TRUE(Press(List(), WXK_ESCAPE, wxMOD_NONE, [&] { return !m_frame->IsRunning(); }));
  EXPECT_EQ(LogCount(L"監視を終わりました．"), 1);
  Write("a.dvi");
  Write("b.dvi");
  Menu(ID_RUN);  // a run of its own, after which a watch's run would have come too
  EXPECT_EQ(Runs("a.dvi"), 2);
  EXPECT_EQ(Runs("b.dvi"), 2);
  EXPECT_FALSE(m_frame->IsRunning());
}
}  // namespace
