// What the runner hands the window: everything, however slowly the window takes it; the
// rows' own lines within their limits; a window that does not take holds a flood back.
// Each row's program is a shell script: POSIX systems only.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/TextUtil.h"
#include "exec/CapturedOutput.h"
#include "exec/Runner.h"
#include "support/Scratch.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Rows named by the test, each running `script` with its file name as $1.
struct ScriptRun {
  ScratchDir files;
  std::vector<RunnerRow> rows;
  RunRecipe recipe;

  ScriptRun(int count, const std::string& script, int jobs = 1) {
    for (int i = 0; i < count; ++i) {
      const wxString path = files / wxString::Format("row%03d.dvi", i);
      EXPECT_TRUE(WriteBytes(path, ""));
      rows.push_back(RunnerRow{path, "dvi"});
    }
    recipe.extension = "dvi";
    recipe.jobs = jobs;
    recipe.jobFor = [script](const wxString& /*folder*/, const wxString& name,
                             const std::function<void(const wxString&)>&) {
      RowJob job;
      job.cmd.argv = {"/bin/sh", "-c", script, "sh", FileNameBytes(name)};
      job.cmd.shown = name;
      return std::optional<RowJob>(job);
    };
  }
};

// Everything the window took of a run, up to its end.
struct Taken {
  std::vector<wxString> lines;
  std::map<long, RowResult> results;
  RunReport last;
  size_t mostCharsAtOnce = 0;
};

// Takes reports until the end, waiting `pause` before each take, as a busy window would.
Taken TakeAll(Runner& runner, std::chrono::milliseconds pause) {
  Taken taken;
  const auto deadline = Clock::now() + 120s;
  while (!taken.last.finished && Clock::now() < deadline) {
    std::this_thread::sleep_for(pause);
    RunReport report = runner.Take();
    size_t chars = 0;
    for (const wxString& line : report.lines) chars += line.length() + 1;
    taken.mostCharsAtOnce = std::max(taken.mostCharsAtOnce, chars);
    taken.lines.insert(taken.lines.end(), report.lines.begin(), report.lines.end());
    for (const auto& [row, result] : report.results) taken.results[row] = result;
    taken.last = std::move(report);
  }
  return taken;
}

// A window slow to take its reports, at any pace, still gets every row's result and every
// line, and the end last: quick failing rows, several at once.
TEST(RunnerReports, AWindowSlowToTakeLosesNothing) {
  for (const auto pause : {0ms, 7ms, 45ms, 130ms}) {
    ScriptRun run(24, "echo \"out $1\"; echo \"err $1\" >&2; exit 1", 3);
    Runner runner(run.rows, run.recipe, ProgramTimings{}, [] {});
    const Taken taken = TakeAll(runner, pause);
    ASSERT_TRUE(taken.last.finished) << "pause " << pause.count();
    ASSERT_EQ(taken.results.size(), run.rows.size()) << "pause " << pause.count();
    for (const auto& [row, result] : taken.results)
      EXPECT_EQ(result.outcome, RowOutcome::Failed) << "row " << row;
    for (const RunnerRow& row : run.rows) {
      const wxString name = wxFileName(row.path).GetFullName();
      for (const wxString& prefix : {wxString("out "), wxString("err ")}) {
        EXPECT_EQ(std::count(taken.lines.begin(), taken.lines.end(), prefix + name), 1)
            << prefix << name << ", pause " << pause.count();
      }
    }
    EXPECT_EQ(taken.last.done, static_cast<int>(run.rows.size()));
    EXPECT_EQ(taken.last.rowLines.size(), run.rows.size());
  }
}

// Each row keeps at most its share of lines for showing its output afterwards, and the run
// at most its own; the rest of the row is in the log only, said once where its lines end.
TEST(RunnerReports, TheRowsOwnLinesStayWithinTheirLimits) {
  // 200 lines of 99 characters (and the line's end) a row.
  ScriptRun run(6, "i=0; while [ $i -lt 200 ]; do printf '%099d\\n' $i; i=$((i+1)); done");
  RowOutputLimits limits;
  limits.perRow = 5000;   // about 50 lines of a row
  limits.perRun = 12000;  // about two rows and a half
  Runner runner(
      run.rows, run.recipe, ProgramTimings{}, [] {}, limits);
  const Taken taken = TakeAll(runner, 0ms);
  ASSERT_TRUE(taken.last.finished);
  const std::vector<std::vector<wxString>>& kept = taken.last.rowLines;
  ASSERT_EQ(kept.size(), run.rows.size());
  const wxString note = L"（これより後の出力はログにだけあります．）";
  size_t runChars = 0;
  for (size_t row = 0; row < kept.size(); ++row) {
    size_t chars = 0;
    for (const wxString& line : kept[row])
      if (line != note) chars += line.length() + 1;
    runChars += chars;
    EXPECT_LE(chars, limits.perRow) << "row " << row;
    EXPECT_EQ(std::count(kept[row].begin(), kept[row].end(), note), 1) << "row " << row;
  }
  EXPECT_LE(runChars, limits.perRun);
  EXPECT_GT(runChars, limits.perRun - 200);  // the run's share is used, not wasted
  // The first rows have lines, the last ones only the note: the run's share was spent.
  EXPECT_GT(kept.front().size(), 10u);
  EXPECT_EQ(kept.back().size(), 1u);
  // The log itself has every line.
  EXPECT_GE(taken.lines.size(), run.rows.size() * 200);
  // The limits a window run uses.
  EXPECT_EQ(RowOutputLimits{}.perRow, RowOutputLimits::kCharsPerRow);
  EXPECT_EQ(RowOutputLimits{}.perRun, RowOutputLimits::kCharsPerRun);
}

// A row whose lines fill its share exactly keeps them all and no note; one character less
// and its last line gives way to the note, as it does when the lines before it fill the
// share exactly.
TEST(RunnerReports, ARowThatFillsItsShareExactlyKeepsItsLastLine) {
  ScriptRun run(1, "echo one; echo two; echo three");
  const auto keptLines = [&](size_t perRow) {
    RowOutputLimits limits;
    limits.perRow = perRow;
    Runner runner(
        run.rows, run.recipe, ProgramTimings{}, [] {}, limits);
    const Taken taken = TakeAll(runner, 0ms);
    EXPECT_TRUE(taken.last.finished);
    return taken.last.rowLines.empty() ? std::vector<wxString>{} : taken.last.rowLines.front();
  };
  const std::vector<wxString> all = keptLines(RowOutputLimits::kCharsPerRow);
  ASSERT_GE(all.size(), 4u);  // the row's folder and command, its output, its end
  ASSERT_EQ(all.back(), wxString(L"終了"));
  size_t chars = 0;
  for (const wxString& line : all) chars += line.length() + 1;
  EXPECT_EQ(keptLines(chars), all);
  std::vector<wxString> cut(all.begin(), all.end() - 1);
  cut.push_back(L"（これより後の出力はログにだけあります．）");
  EXPECT_EQ(keptLines(chars - 1), cut);
  EXPECT_EQ(keptLines(chars - all.back().length() - 1), cut);
}

// A window that takes nothing holds a flood of log text back at kMaxPendingChars: the rows'
// programs wait (their output is not taken from them) and memory stays bounded. Rows that
// each write what a row's log keeps of its output end one after another only as the window
// takes their lines.
TEST(RunnerReports, AWindowThatTakesNothingHoldsTheFloodAtTheLimit) {
  const size_t perRow = 2 * kKeptOutputBytes;
  const int rows = static_cast<int>(Runner::kMaxPendingChars / perRow) * 3;
  ScriptRun run(rows, "head -c " + std::to_string(perRow) +
                          " /dev/zero | tr '\\0' x | fold -w 99; : > $1.ended");
  Runner runner(run.rows, run.recipe, ProgramTimings{}, [] {});
  const auto ended = [&] {
    int count = 0;
    for (const RunnerRow& row : run.rows) count += wxFileExists(row.path + ".ended") ? 1 : 0;
    return count;
  };
  // Without a take, the rows end up to about the limit's worth of text, then no more: the
  // report that waits reaches the limit, and the runner may hold up to half of it more before
  // it posts again.
  const int heldAt =
      static_cast<int>((Runner::kMaxPendingChars + Runner::kMaxPendingChars / 2) / perRow) + 2;
  const auto deadline = Clock::now() + 5s;
  while (ended() < rows && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_LE(ended(), heldAt) << "rows ended while the window took nothing";
  const Taken taken = TakeAll(runner, 0ms);
  ASSERT_TRUE(taken.last.finished);
  EXPECT_EQ(ended(), rows);
  EXPECT_LE(taken.mostCharsAtOnce,
            Runner::kMaxPendingChars + Runner::kMaxPendingChars / 2 + 2 * perRow);
}
}  // namespace
#endif
