// The configured command run over real files: several steps, an output folder, a time
// limit, Stop between steps, and the refusal of outputs that would overwrite something.
// Debian's own tex and dvipdfmx, sh and sleep: POSIX systems only.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <wx/filefn.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "core/TextUtil.h"
#include "exec/OutputFolders.h"
#include "exec/RunSession.h"
#include "exec/Runner.h"
#include "support/Scratch.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A page holding a rule only: INITEX makes its DVI without any format or font.
const char* const kRulePage =
    "\\catcode`\\{=1 \\catcode`\\}=2 \\shipout\\hbox{\\vrule height 2pt width 20pt}\\end\n";

struct RunEnd {
  std::map<long, RowResult> results;
  std::vector<long> endOrder;  // the rows in the order their results came
  std::vector<wxString> lines;
  std::vector<std::vector<wxString>> rowLines;
  bool finished = false;
};

// Runs the rows to their end (or `stopWhen` is true, then Stop), taking the reports as the
// window does; waits at most two minutes.
RunEnd RunToEnd(const std::vector<RunnerRow>& rows, const RunRecipe& recipe,
                const std::function<bool()>& stopWhen = nullptr) {
  Runner runner(rows, recipe, ProgramTimings{100ms, 2s}, [] {});
  RunEnd end;
  const auto started = Clock::now();
  bool stopSent = false;
  while (!end.finished && Clock::now() - started < 120s) {
    RunReport report = runner.Take();
    for (const auto& [row, result] : report.results) {
      end.results[row] = result;
      end.endOrder.push_back(row);
    }
    end.lines.insert(end.lines.end(), report.lines.begin(), report.lines.end());
    if (report.finished) {
      end.finished = true;
      end.rowLines = std::move(report.rowLines);
      break;
    }
    if (stopWhen && !stopSent && stopWhen()) {
      runner.RequestStop();
      stopSent = true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return end;
}

bool HasLine(const std::vector<wxString>& lines, const wxString& part) {
  for (const wxString& line : lines)
    if (line.Find(part) != wxNOT_FOUND) return true;
  return false;
}

std::string Text(const wxString& text) { return std::string(text.utf8_str()); }

// tex, then dvipdfmx into pdf/: every row through both steps, but row b, whose output
// name is taken by a folder, fails at the second.
TEST(CommandSteps, TwoRealStepsTheSecondFailingForOneRow) {
  ScratchDir files;
  std::vector<RunnerRow> rows;
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(WriteBytes(files / (wxString(name) + ".tex"), kRulePage));
    rows.push_back(RunnerRow{files / (wxString(name) + ".tex"), "tex"});
  }
  ASSERT_TRUE(wxMkdir(files / "pdf") && wxMkdir(files / "pdf/b.pdf"));
  ExecSettings s = DefaultExecSettings();
  s.exec = "tex";
  s.option = "-ini -interaction=nonstopmode ./{/}";
  s.extension = "tex";
  s.output_ext = "pdf";
  s.output_dir = "pdf";
  s.more_steps = {{"dvipdfmx", "-o {o} {.}.dvi"}};
  const RunRecipe recipe = RunCommandRecipe(s);

  // The dry run names both steps of every row and runs nothing.
  const RowPlan plan = PlanRow(rows[0].path, "tex", recipe, PlanWording::DryRun);
  EXPECT_TRUE(HasLine(plan.lines, "tex -ini '-interaction=nonstopmode' ./a.tex"))
      << Text(plan.lines.back());
  EXPECT_TRUE(HasLine(plan.lines, L"続いて dvipdfmx -o pdf/a.pdf a.dvi を実行します．"));
  EXPECT_FALSE(wxFileExists(files / "a.dvi"));

  const RunEnd end = RunToEnd(rows, recipe);
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.results.at(0).outcome, RowOutcome::Success);
  EXPECT_EQ(end.results.at(2).outcome, RowOutcome::Success);
  EXPECT_EQ(Text(ResultText(end.results.at(1))), Text(L"失敗 1（2/2）"));
  for (const char* made : {"a.dvi", "b.dvi", "c.dvi", "pdf/a.pdf", "pdf/c.pdf"})
    EXPECT_TRUE(wxFileExists(files / made)) << made;
  // Each row's own lines tell of both steps and their ends.
  ASSERT_EQ(end.rowLines.size(), 3u);
  const std::vector<wxString>& b = end.rowLines[1];
  EXPECT_TRUE(HasLine(b, "tex -ini '-interaction=nonstopmode' ./b.tex"));
  EXPECT_TRUE(HasLine(b, L"dvipdfmx -o pdf/b.pdf b.dvi を実行中"));
  EXPECT_TRUE(HasLine(b, "Unable to open"));
  EXPECT_TRUE(HasLine(b, L"終了コード 1 でエラー終了しました．"));
}

// A row whose step sleeps past the limit is ended while the rows after it run, and gets
// 時間切れ; rows within the limit are not touched.
TEST(CommandSteps, TheTimeLimitEndsARealSleepWhileTheRowsAfterItRun) {
  ScratchDir files;
  std::vector<RunnerRow> rows;
  const char* const seconds[] = {"300", "0", "0", "0"};
  for (int i = 0; i < 4; ++i) {
    const wxString name = files / wxString::Format("s%d.txt", i);
    ASSERT_TRUE(WriteBytes(name, seconds[i]));
    rows.push_back(RunnerRow{name, "txt"});
  }
  ExecSettings s = DefaultExecSettings();
  s.exec = "/bin/sh";
  s.option = "-c 'exec sleep \"$(cat -- \"$1\")\"' sh {}";
  s.extension = "txt";
  s.time_limit = 2;
  s.jobs = 2;
  const auto started = Clock::now();
  const RunEnd end = RunToEnd(rows, RunCommandRecipe(s));
  ASSERT_TRUE(end.finished);
  EXPECT_LT(Clock::now() - started, 60s) << "the sleep was not ended";
  EXPECT_EQ(Text(ResultText(end.results.at(0))), Text(L"時間切れ"));
  for (long row = 1; row < 4; ++row) EXPECT_EQ(end.results.at(row).outcome, RowOutcome::Success);
  ASSERT_EQ(end.endOrder.size(), 4u);
  EXPECT_EQ(end.endOrder.back(), 0) << "the rows after it did not run meanwhile";
  EXPECT_TRUE(HasLine(end.rowLines[0], L"制限時間 2 秒を過ぎたので終わらせました．"));
  // The summary counts it apart, and only when there is one.
  RunSummary summary;
  summary.rows = 4;
  summary.succeeded = 3;
  summary.timedOut = 1;
  EXPECT_EQ(Text(SummaryText(summary)),
            Text(L"4 件: 成功 3，失敗 0，時間切れ 1，スキップ 0（0.0秒）"));
  summary.timedOut = 0;
  EXPECT_EQ(Text(SummaryText(summary)).find(Text(L"時間切れ")), std::string::npos);
  EXPECT_TRUE(IsUnfinished(end.results.at(0)));  // kept by 失敗したファイルだけ残す
  EXPECT_TRUE(NeedsRun(end.results.at(0)));      // run again by 続きから実行
}

// Stop ends the step that runs and starts no other.
TEST(CommandSteps, StopEndsTheRunningStepAndStartsNoOther) {
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "a.txt", ""));
  ExecSettings s = DefaultExecSettings();
  s.exec = "/bin/sh";
  s.option = "-c ': > \"$1.ready\"; exec sleep 300' sh {}";
  s.extension = "txt";
  s.more_steps = {{"/bin/sh", "-c ': > \"$1.second\"' sh {}"}};
  const RunEnd end = RunToEnd({RunnerRow{files / "a.txt", "txt"}}, RunCommandRecipe(s),
                              [&] { return wxFileExists(files / "a.txt.ready"); });
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.results.at(0).outcome, RowOutcome::Stopped);
  EXPECT_FALSE(wxFileExists(files / "a.txt.second"));
}

// The output folder is made (with its parents) and said once; one that cannot be made
// fails its row with the system's reason, and the other rows run.
TEST(CommandSteps, TheOutputFolderIsMadeOrTheRowFailsWithTheReason) {
  ScratchDir files;
  ASSERT_TRUE(wxMkdir(files / "ok") && wxMkdir(files / "blocked"));
  ASSERT_TRUE(WriteBytes(files / "blocked/out", "a file where the folder should be"));
  std::vector<RunnerRow> rows;
  for (const char* name : {"ok/a.txt", "ok/b.txt", "blocked/c.txt"}) {
    ASSERT_TRUE(WriteBytes(files / name, name));
    rows.push_back(RunnerRow{files / name, "txt"});
  }
  ExecSettings s = DefaultExecSettings();
  s.exec = "cp";
  s.option = "{} {o}";
  s.extension = "txt";
  s.output_dir = "out/copies";
  const RunEnd end = RunToEnd(rows, RunCommandRecipe(s));
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.results.at(0).outcome, RowOutcome::Success);
  EXPECT_EQ(end.results.at(1).outcome, RowOutcome::Success);
  EXPECT_EQ(end.results.at(2).outcome, RowOutcome::StartFailed);
  EXPECT_EQ(ReadBytes(files / "ok/out/copies/b.txt"), "ok/b.txt");
  int madeLines = 0;
  for (const wxString& line : end.lines) madeLines += line.Find(L"を作りました") != wxNOT_FOUND;
  EXPECT_EQ(madeLines, 1);
  EXPECT_TRUE(HasLine(end.rowLines[2], "Not a directory")) << Text(end.rowLines[2].back());
}

// Outputs that would overwrite a listed file or each other stop the run before it starts;
// the lines name both rows.
TEST(CommandSteps, ClashingOutputsAreFoundBeforeTheRun) {
  const std::vector<ListedFile> listed = {
      {"/w/a.png", "png"}, {"/w/b.png", "png"}, {"/w/x/a.png", "png"}, {"/w/small/b.png", "png"}};
  ExecSettings s = DefaultExecSettings();
  s.extension = "png";
  const struct {
    const char* what;
    const char* outputDir;
    const char* outputExt;
    std::vector<long> run;  // empty: every row
    std::vector<const char*> named;
  } cases[] = {
      {"into a folder of their own, no clash", "conv", "jpg", {}, {}},
      {"a way round through .. comes back to the input",
       "../w",
       "png",
       {0},
       {"1 行目 /w/a.png", "1 行目のファイル"}},
      {"same name beside itself overwrites the input", "", "png", {0}, {"1 行目 /w/a.png"}},
      {"an absolute folder gathers two a.png",
       "/w/out",
       "",
       {},
       {"1 行目 /w/a.png", "3 行目 /w/x/a.png"}},
      {"into small/ hits a listed file of a row not run",
       "small",
       "",
       {1},
       {"2 行目 /w/b.png", "4 行目のファイル /w/small/b.png"}},
      {"no output at all: nothing to check", "", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.output_dir = c.outputDir;
    s.output_ext = c.outputExt;
    const std::vector<wxString> lines = OutputClashes(listed, c.run.empty() ? nullptr : &c.run, s);
    EXPECT_EQ(lines.empty(), c.named.empty());
    for (const char* name : c.named) EXPECT_TRUE(HasLine(lines, wxString::FromUTF8(name))) << name;
  }
}
}  // namespace
#endif
