// The system's messages with their inserts filled, and the hint a run gives once when the
// configured program is not there.
#include <gtest/gtest.h>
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
#include "support/Scratch.h"

namespace {
using namespace std::chrono_literals;

// Inserts are numbered from 1 and the digits are read together: with ten inserts "%10 of ten"
// takes the tenth, not the first followed by a zero. A number without an insert leaves nothing
// behind, so "in %2!s! mode" with one insert keeps both blanks around the gap. "%0" ends the
// message there, while an unknown escape such as "%q" and a lone "%" at the end stay as written.
TEST(SystemMessage, InsertsAreFilledAndNoPercentSignIsLeftOfThem) {
  const std::vector<wxString> path = {L"C:\\kt\\list.txt"};
  const struct {
    const wchar_t* message;
    std::vector<wxString> inserts;
    const wchar_t* filled;
  } cases[] = {
      {L"%1 は有効な Win32 アプリケーションではありません。", path,
       L"C:\\kt\\list.txt は有効な Win32 アプリケーションではありません。"},
      {L"%1 の EXE フォーマットが不正です。%r%n", path,
       L"C:\\kt\\list.txt の EXE フォーマットが不正です。\r\n"},
      {L"%1!s! cannot run in %2!s! mode.", path, L"C:\\kt\\list.txt cannot run in  mode."},
      {L"%2 and %1", {L"a", L"b"}, L"b and a"},
      {L"%10 of ten",
       {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"ten"},
       L"ten of ten"},
      {L"no inserts given: %1.", {}, L"no inserts given: ."},
      {L"100%% done%0 and not this", {}, L"100% done"},
      {L"%. %! %t%q %", {}, L". ! \t%q %"},
      {L"%s of %1", {L"%1"}, L"%s of %1"},  // an insert is never read as a format
  };
  for (const auto& c : cases)
    EXPECT_EQ(FillMessageInserts(c.message, c.inserts), wxString(c.filled)) << c.message;
}

// A run whose program is not there: every row fails to start, and the first one's line
// says, once, that the program was not found and where it is set.
TEST(SystemMessage, AMissingProgramIsNamedOnceWithWhereItIsSet) {
  ScratchDir files;
  // The folder is never made, so every start fails on the program's path. The input files are
  // created below, which rules them out as the cause.
  const wxString program = files / (wxString("no-such-folder") + wxFILE_SEP_PATH + "dvipdfm");
  std::vector<RunnerRow> rows;
  for (const char* name : {"a.dvi", "b.dvi", "c.dvi"}) {
    ASSERT_TRUE(WriteBytes(files / name, ""));
    rows.push_back(RunnerRow{files / name, "dvi"});
  }
  RunRecipe recipe;
  recipe.extension = "dvi";
  recipe.configuredProgram = true;
  // Captures program by reference, so program has to be declared before the runner and outlive it.
  recipe.jobFor = [&](const wxString& /*folder*/, const wxString& name,
                      const std::function<void(const wxString&)>&) {
    RowJob job;
    job.cmd.argv = {FileNameBytes(program), FileNameBytes(name)};
    job.cmd.shown = name;
    return std::optional<RowJob>(job);
  };
  Runner runner(rows, recipe, ProgramTimings{100ms, 20s}, [] {});
  RunReport report;
  std::map<long, RowResult> results;
  const auto started = std::chrono::steady_clock::now();
  // The 60 s limit ends the polling of a run that hangs, and the assertion after the loop then
  // fails.
  while (!report.finished && std::chrono::steady_clock::now() - started < 60s) {
    report = runner.Take();
    // Each Take() replaces the report, so results are gathered by row across all of them, while
    // the lines are checked in the last report alone.
    for (const auto& [row, result] : report.results) results[row] = result;
    if (!report.finished) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(report.finished);
  ASSERT_EQ(report.rowLines.size(), rows.size());
  const wxString hint = MissingProgramHint(program);
  EXPECT_NE(hint.Find(program), wxNOT_FOUND);
  EXPECT_NE(hint.Find(L"「実行コマンドの設定」（Ctrl-E）"), wxNOT_FOUND);
  for (size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(static_cast<int>(results[static_cast<long>(row)].outcome),
              static_cast<int>(RowOutcome::StartFailed));
    const std::vector<wxString>& lines = report.rowLines[row];
    // Row 0 must hold the hint in exactly one line and the other rows in none; the search below
    // then compares whole lines, so the hint has to follow the start message directly.
    const size_t hinted = static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const wxString& line) { return line.Contains(hint); }));
    EXPECT_EQ(hinted, row == 0 ? 1u : 0u);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        row == 0 ? wxString(L"プログラムを起動できませんでした．") + hint
                                 : wxString(L"プログラムを起動できませんでした．")),
              lines.end());
  }
}
}  // namespace
