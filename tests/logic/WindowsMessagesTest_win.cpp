// Windows only: the system's messages reach the log with their inserts filled, and a row
// that Stop ended says 中止 without the exit status Stop gave its program.
#include <gtest/gtest.h>
#include <windows.h>
#include <wx/filefn.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "core/SystemMessage.h"
#include "core/TextUtil.h"
#include "exec/Runner.h"
#include "exec/Spawn.h"
#include "support/Scratch.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The system's text for ERROR_BAD_EXE_FORMAT has %1 where the program's name belongs, so the path
// must be found in it and a bare %1 must not.
TEST(WindowsMessages, ASystemMessageWithAnInsertNamesThePath) {
  const wxString path = L"C:\\kt\\list.txt";
  const wxString text = WindowsErrorText(ERROR_BAD_EXE_FORMAT, {path});
  EXPECT_NE(text.Find(path), wxNOT_FOUND) << text;
  EXPECT_EQ(text.Find(L"%1"), wxNOT_FOUND) << text;
  // Started as a program, a text file gets the system's reason with its name in it.
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "list.txt", "C:\\a.dvi\r\n"));
  RunningProgram program({FileNameBytes(files / "list.txt")}, nullptr, nullptr);
  // A start that fails has nothing to wait for, so the program counts as ended straight after
  // construction. The checks below read that end, hence the ASSERT.
  ASSERT_TRUE(program.Ended());
  EXPECT_FALSE(program.End().started);
  const wxString error = FromFileNameBytes(program.StartError());
  EXPECT_EQ(error.Find(L"%1"), wxNOT_FOUND) << error;
  // The file exists but cannot be run, which must stay distinct from a program that was not found.
  EXPECT_FALSE(program.End().programMissing) << error;
}

TEST(WindowsMessages, AStoppedRowSaysStoppedWithoutAnExitStatus) {
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "a.dvi", ""));
  RunRecipe recipe;
  recipe.extension = "dvi";
  recipe.jobFor = [](const wxString& /*folder*/, const wxString& name,
                     const std::function<void(const wxString&)>&) {
    RowJob job;
    job.cmd.argv = {FileNameBytes(TestTool("wait-a-while")), FileNameBytes(name)};
    job.cmd.shown = name;
    return std::optional<RowJob>(job);
  };
  Runner runner({RunnerRow{files / "a.dvi", "dvi"}}, recipe, ProgramTimings{100ms, 20s}, [] {});
  RunReport report;
  std::map<long, RowResult> results;
  // Each call replaces the report, so row results are gathered in a map that outlives it; a row
  // reported again keeps its latest result.
  const auto take = [&] {
    report = runner.Take();
    for (const auto& [row, result] : report.results) results[row] = result;
  };
  const auto started = Clock::now();
  // Stop is requested only once the ready file exists. Stopped earlier, the row might never have
  // had a running program, and the check for an exit status would prove nothing.
  while (!wxFileExists(files / "a.dvi.ready") && Clock::now() - started < 60s) {
    take();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(wxFileExists(files / "a.dvi.ready")) << "the program was never seen running";
  runner.RequestStop();
  // Both limits count from the same start: if the ready file took 50 s to appear, 70 s remain
  // here.
  while (!report.finished && Clock::now() - started < 120s) {
    take();
    if (!report.finished) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(report.finished);
  EXPECT_EQ(static_cast<int>(results[0].outcome), static_cast<int>(RowOutcome::Stopped));
  ASSERT_EQ(report.rowLines.size(), 1u);
  for (const wxString& line : report.rowLines[0])
    EXPECT_EQ(line.Find(L"終了コード"), wxNOT_FOUND) << line;
}
}  // namespace
