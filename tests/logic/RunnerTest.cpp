// The runner as the window uses it: rows in, reports out, a stop on request. Each row's
// program is a shell script: POSIX systems only.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <wx/filefn.h>

#include <chrono>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/TextUtil.h"
#include "exec/Runner.h"
#include "support/Scratch.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What Stop makes of a row: the script each row runs (its file name as $1) and the result
// it must get. A program that Stop caught but that still ended with success did its work.
TEST(Runner, AStoppedRowKeepsItsSuccessOtherwiseItIsStopped) {
  ScratchDir files;
  // Each script says it is ready (its TERM handling in place) by a file, then waits.
  const std::string wait = ": > $1.ready; while :; do sleep 1; done";
  const struct {
    const char* name;
    std::string script;
    RowOutcome outcome;
  } cases[] = {
      {"success.dvi", "trap 'exit 0' TERM; " + wait, RowOutcome::Success},
      {"failure.dvi", "trap 'exit 3' TERM; " + wait, RowOutcome::Stopped},
      {"killed.dvi", wait, RowOutcome::Stopped},
      {"never.dvi", "exit 0", RowOutcome::NotRun},  // the stop comes before its turn
  };
  std::vector<RunnerRow> rows;
  std::map<wxString, std::string> scripts;
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(files / c.name, ""));
    rows.push_back(RunnerRow{files / c.name, "dvi"});
    scripts[c.name] = c.script;
  }
  RunRecipe recipe;
  recipe.extension = "dvi";
  recipe.jobs = 3;  // the first three run at once, the fourth waits for a free place
  recipe.jobFor = [scripts](const wxString& name, const std::function<void(const wxString&)>&) {
    RowJob job;
    job.cmd.argv = {"/bin/sh", "-c", scripts.at(name), "sh", FileNameBytes(name)};
    job.cmd.shown = name;
    return std::optional<RowJob>(job);
  };
  Runner runner(rows, recipe, ProgramTimings{100ms, 20s}, [] {});

  std::map<long, RowResult> results;
  RunReport report;
  const auto take = [&] {
    report = runner.Take();
    for (const auto& [row, result] : report.results) results[row] = result;
  };
  const auto started = Clock::now();
  const auto ready = [&] {
    for (int i = 0; i < 3; ++i)
      if (!wxFileExists(files / (wxString(cases[i].name) + ".ready"))) return false;
    return true;
  };
  while (!ready() && Clock::now() - started < 30s) {
    take();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(ready()) << "the three programs were not all seen running";
  runner.RequestStop();
  // The kill delay (20 s) never comes into it: every program ends on SIGTERM.
  while (!report.finished && Clock::now() - started < 60s) {
    take();
    if (!report.finished) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(report.finished);
  EXPECT_TRUE(report.stopped);
  ASSERT_EQ(results.size(), std::size(cases));
  for (long row = 0; row < static_cast<long>(std::size(cases)); ++row) {
    SCOPED_TRACE(cases[row].name);
    EXPECT_EQ(static_cast<int>(results[row].outcome), static_cast<int>(cases[row].outcome))
        << "the row got " << ResultText(results[row]).utf8_str().data() << ", not "
        << ResultText(RowResult{cases[row].outcome, 0}).utf8_str().data();
  }
  EXPECT_EQ(results[1].code, 0);  // a stopped row has no exit status to show
}
}  // namespace
#endif
