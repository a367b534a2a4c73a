// 「ジョブとして書き出す…」 and 「ジョブログを読み込む…」: the list as shell lines for GNU
// parallel, and a joblog's results in the result column, on which keep-failed and continue
// then act.
#include <wx/filename.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/FileOps.h"
#include "core/TextUtil.h"
#include "exec/JobLog.h"
#include "filelist/Columns.h"
#include "filelist/FileExecList.h"
#include "support/GuiSupport.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
using JobCommands = FrameTest;

std::string FileText(const wxString& path) {
  std::ifstream in(FileNameBytes(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const wxString& path, const std::string& text) {
  std::ofstream(FileNameBytes(path), std::ios::binary) << text;
}

// A joblog as parallel writes it over ssh: job 1 succeeded, job 2 failed with 1.
std::string ParallelJobLog(const wxString& folder) {
  const std::string cd = "cd " + FileNameBytes(folder) + " && ";
  return JobLogHeader() + "1\tme@127.0.0.1\t1797480000.100\t     0.402\t0\t0\t0\t0\t" + cd +
         "sh -c 'echo \"$0\" >> ran.txt' a.dvi\n" +
         "2\tme@127.0.0.1\t1797480000.120\t     0.311\t0\t0\t1\t0\t" + cd +
         "sh -c 'echo \"$0\" >> ran.txt' b.dvi\n";
}

void UseRecordingCommand(vaVorUriri* frame) {
  ExecSettings& settings = frame->GetExecSettings();
  settings.exec = wxS("sh");
  settings.option = wxS("-c 'echo \"$0\" >> ran.txt'");
  settings.extension = wxS("dvi");
}

TEST_F(JobCommands, ExportWritesOneShellLinePerJob) {
  SKIP_ON_WINDOWS("the jobs file's words are quoted for sh, which the test expects of POSIX only");
  Start();
  UseRecordingCommand(m_frame);
  AppendRows(List(), {"/d/a.dvi", "/d/notes.txt", "/d e/it's.dvi"});
  const wxString file = *m_start / "jobs.sh";
  m_frame->GetPickers().chooseSaveFile = [&](wxWindow*, const wxString&, const wxString&,
                                             const wxString&) {
    return std::optional<wxString>(file);
  };
  Menu(ID_EXPORT_JOBS);
  EXPECT_EQ(FileText(file),
            "cd /d && sh -c 'echo \"$0\" >> ran.txt' a.dvi\n"
            "cd '/d e' && sh -c 'echo \"$0\" >> ran.txt' 'it'\\''s.dvi'\n");
  EXPECT_EQ(LogMessages().back(), wxString::Format(L"2 件のジョブを %s に書き出しました．", file));
}

// The joblog's results go to the rows it names; keep-failed keeps the failed one, and
// continue runs only the rows that have not succeeded.
TEST_F(JobCommands, AJoblogsResultsDriveKeepFailedAndContinue) {
  SKIP_ON_WINDOWS(
      "the joblog's command lines are quoted for sh, which the test expects of POSIX only");
  Start();
  UseRecordingCommand(m_frame);
  const wxString folder = m_start->Path();
  AppendRows(List(), {folder + "/a.dvi", folder + "/b.dvi", folder + "/c.dvi"});
  for (const char* name : {"a.dvi", "b.dvi", "c.dvi"}) WriteText(*m_start / name, "");
  List()->Rows().SetRowResults({{2, RowResult{RowOutcome::Skipped, 0}}});
  const wxString log = *m_start / "ssh.log";
  WriteText(log, ParallelJobLog(folder));
  m_frame->GetPickers().chooseFiles = [&](wxWindow*, const wxString&, const wxString&,
                                          const wxString&) {
    return std::optional<wxArrayString>(wxArrayString(1, &log));
  };
  Menu(ID_READ_JOBLOG);
  EXPECT_EQ(Column(List(), kColResult), (std::vector<wxString>{L"成功", L"失敗 1", L"スキップ"}));
  EXPECT_EQ(LogMessages().back(), wxString::Format(L"%s から 2 件の結果を読み込みました．", log));

  Menu(ID_CONTINUE);
  EXPECT_EQ(FileText(*m_start / "ran.txt"), "b.dvi\n");
  WriteText(log, ParallelJobLog(folder));
  Menu(ID_READ_JOBLOG);
  Menu(ID_KEEP_FAILED);
  EXPECT_EQ(Column(List(), kColPath), std::vector<wxString>{folder + "/b.dvi"});
}

// kelvane --joblog FILE: the joblog is read once the start's paths are in the list.
TEST_F(JobCommands, AStartsJoblogWaitsForItsPaths) {
  Start();
  UseRecordingCommand(m_frame);
  const wxString folder = m_start->Path();
  for (const char* name : {"a.dvi", "b.dvi"}) WriteText(*m_start / name, "");
  const wxString log = *m_start / "ssh.log";
  WriteText(log, ParallelJobLog(folder));
  m_frame->AddStartPaths({folder});
  m_frame->ReadJobLogWhenIdle(log);
  ASSERT_TRUE(PumpUntil([&] {
    return !m_frame->IsRunning() &&
           Column(List(), kColResult) == std::vector<wxString>{L"成功", L"失敗 1", wxString()};
  })) << Column(List(), kColResult).size();
}
}  // namespace
