// The runner as the window uses it: rows in, reports out, a stop on request. Each row's
// program is a shell script: POSIX systems only.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <wx/filefn.h>

#include <cerrno>
#include <chrono>
#include <fstream>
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
  recipe.jobFor = [scripts](const wxString& /*folder*/, const wxString& name,
                            const std::function<void(const wxString&)>&) {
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

// Whether a process no longer runs: gone, or ended and waiting for its parent (a zombie).
bool Gone(long pid) {
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');
  return name == std::string::npos || text.compare(name, 4, ") Z ") == 0;
}

// A tool that starts A in a session of its own (util-linux setsid), A starting B (a real
// sleep) in another: nothing of it is in the tool's process group, so the group's signals
// miss both. Stop ends them with the run; a tool that ended by itself leaves them to the
// quit, which ends them too. A ignoring TERM gets KILL after the kill delay.
TEST(Runner, WhatAToolStartedInSessionsOfItsOwnEndsWithStopOrQuit) {
  const struct {
    const char* what;
    bool stop;        // Stop while the tool runs; else the tool ends by itself
    bool aTrapsTerm;  // A ignores SIGTERM
  } cases[] = {
      {"stopped", true, false},
      {"stopped, A ignoring TERM", true, true},
      {"ended by itself, then quit", false, false},
      {"ended by itself, A ignoring TERM, then quit", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunningProgram::EndLeftovers();  // nothing of an earlier case is this one's business
    ScratchDir files;
    ASSERT_TRUE(WriteBytes(files / "a.dvi", ""));
    const std::string ids = FileNameBytes(files / "ids");
    // A writes "B A" once B has become sleep (so has left A's session); the tool waits for
    // A, or ends once the ids are written.
    const std::string a =
        std::string(c.aTrapsTerm ? "trap '' TERM; " : "") +
        "setsid sleep 300 & until [ \"$(cat /proc/$!/comm)\" = sleep ]; do sleep 0.01; done; "
        "echo \"$! $$\" > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; wait";
    const std::string tool = "setsid /bin/sh -c '" + a + "' sh \"$1\" & " +
                             (c.stop ? "wait" : "until [ -s \"$1\" ]; do sleep 0.05; done");
    RunRecipe recipe;
    recipe.extension = "dvi";
    recipe.jobFor = [tool, ids](const wxString& /*folder*/, const wxString& name,
                                const std::function<void(const wxString&)>&) {
      RowJob job;
      job.cmd.argv = {"/bin/sh", "-c", tool, "sh", ids};
      job.cmd.shown = name;
      return std::optional<RowJob>(job);
    };
    const ProgramTimings timings{100ms, 1s};
    Runner runner({RunnerRow{files / "a.dvi", "dvi"}}, recipe, timings, [] {});
    RunReport report;
    std::vector<wxString> lines;
    const auto take = [&] {
      report = runner.Take();
      lines.insert(lines.end(), report.lines.begin(), report.lines.end());
    };
    const auto started = Clock::now();
    while (!wxFileExists(files / "ids") && Clock::now() - started < 30s) {
      take();
      std::this_thread::sleep_for(10ms);
    }
    long b = 0, a_pid = 0;
    ASSERT_EQ(std::sscanf(ReadBytes(files / "ids").c_str(), "%ld %ld", &b, &a_pid), 2)
        << "A did not say its and B's process ids";
    ASSERT_FALSE(Gone(a_pid));
    ASSERT_FALSE(Gone(b));
    ASSERT_NE(getsid(static_cast<pid_t>(a_pid)), getsid(static_cast<pid_t>(b)));
    if (c.stop) runner.RequestStop();
    while (!report.finished && Clock::now() - started < 60s) {
      take();
      if (!report.finished) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(report.finished);
    EXPECT_EQ(report.stopped, c.stop);
    if (!c.stop) {
      // The tool ended by itself: what it started runs on until Kelvane quits.
      EXPECT_FALSE(Gone(a_pid));
      EXPECT_FALSE(Gone(b));
      const std::vector<UnendedProcess> unended = RunningProgram::EndLeftovers(timings.killDelay);
      EXPECT_TRUE(unended.empty()) << UnendedText(unended).utf8_str().data();
    }
    // Both are gone at once after the stopped run's end or the quit: no waiting here.
    EXPECT_TRUE(Gone(a_pid)) << "A survived";
    EXPECT_TRUE(Gone(b)) << "B survived";
    for (const wxString& line : lines)
      EXPECT_EQ(line.Find(L"終わらせられませんでした"), wxNOT_FOUND) << line.utf8_str().data();
    for (const long pid : {a_pid, b})
      if (!Gone(pid)) kill(static_cast<pid_t>(pid), SIGKILL);
  }
}

// The line for what could not be ended: each named with its id, its name and the system's
// reason where a signal was refused; past twenty, the count of the rest.
TEST(Runner, TheLineForUnendedProcessesNamesTwentyThenCounts) {
  EXPECT_TRUE(UnendedText({}).empty());
  const wxString one = UnendedText({UnendedProcess{42, "sleep", 0}});
  EXPECT_EQ(one,
            wxString(L"ツールが始めたプロセスのうち 1 個を終わらせられませんでした：42 sleep"));
  const wxString refused = UnendedText({UnendedProcess{7, "su", EPERM}, UnendedProcess{8, "x", 0}});
  EXPECT_TRUE(
      refused.StartsWith(L"ツールが始めたプロセスのうち 2 個を終わらせられませんでした：7 su（"))
      << refused.utf8_str().data();
  EXPECT_TRUE(refused.EndsWith(L"），8 x")) << refused.utf8_str().data();
  std::vector<UnendedProcess> many;
  for (long pid = 1000; pid < 1025; ++pid) many.push_back(UnendedProcess{pid, "p", 0});
  const wxString text = UnendedText(many);
  EXPECT_NE(text.Find(L"25 個"), wxNOT_FOUND);
  EXPECT_NE(text.Find(L"1019 p，ほか 5 個"), wxNOT_FOUND) << text.utf8_str().data();
  EXPECT_EQ(text.Find(L"1020 p"), wxNOT_FOUND);
  EXPECT_EQ(text.Find(wxS("\n")), wxNOT_FOUND);
}
}  // namespace
#endif
