// The batch as GNU parallel knows it: job numbers, shell lines, and the joblog written,
// read back (also as parallel itself writes it), resumed and matched to rows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exec/CommandLine.h"
#include "exec/JobLog.h"
#include "support/Platform.h"

namespace {
// A recipe whose command is "tool NAME", the name quoted for sh, over dvi rows.
RunRecipe ToolRecipe() {
  RunRecipe recipe;
  recipe.extension = wxS("dvi");
  recipe.jobFor = [](const wxString& /*folder*/, const wxString& name,
                     const auto&) -> std::optional<RowJob> {
    RowJob job;
    job.cmd.shown = wxS("tool ") + ShellQuoted(name);
    return job;
  };
  return recipe;
}

TEST(JobLog, LinesReadBackAsWritten) {
  const JobLogEntry cases[] = {
      {1, wxS(":"), 1797479614.581, 0.028, 0, 0, wxS("cd /d && dvipdfm  a.dvi")},
      {3, wxS(":"), 1797479614.638, 12345.5, 1, 0, wxS("cd '/d e' && dvipdfm  'b c.dvi'")},
      {12, wxS("me@127.0.0.1"), 5.0, 0, 0, 15, L"cd /d && tool 日本語.dvi"},
      {4, wxS(":"), 5.0, 0, 255, 0, wxS("cd /d && printf 'a\tb\nc'")},  // a tab and a newline
  };
  std::string log = JobLogHeader();
  for (const JobLogEntry& e : cases) log += JobLogLine(e);
  const std::vector<JobLogEntry> read = ParseJobLog(log);
  ASSERT_EQ(read.size(), std::size(cases));
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].seq, cases[i].seq);
    EXPECT_EQ(read[i].host, cases[i].host);
    EXPECT_NEAR(read[i].start, cases[i].start, 0.001);
    EXPECT_NEAR(read[i].runtime, cases[i].runtime, 0.001);
    EXPECT_EQ(read[i].exitval, cases[i].exitval);
    EXPECT_EQ(read[i].signal, cases[i].signal);
    EXPECT_EQ(read[i].command, cases[i].command);
  }
  // Each line as parallel writes it: nine tab-separated fields, the runtime "%10.3f", a
  // newline in the command as NUL, so one job is one line.
  EXPECT_EQ(JobLogLine(cases[0]),
            "1\t:\t1797479614.581\t     0.028\t0\t0\t0\t0\tcd /d && dvipdfm  a.dvi\n");
  EXPECT_EQ(
      JobLogLine(cases[3]),
      std::string("4\t:\t5.000\t     0.000\t0\t0\t255\t0\tcd /d && printf 'a\tb") + '\0' + "c'\n");
  EXPECT_EQ(JobLogHeader(),
            "Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n");
}

TEST(JobLog, ReadsWhatParallelWrites) {
  // Lines of a joblog that GNU parallel 20221122 wrote over ssh; CR LF and rubbish ignored.
  const std::string log =
      "Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n"
      "2\tme@127.0.0.1\t1797480000.120\t     0.311\t0\t0\t1\t0\tcd /d && dvipdfm  b.dvi\r\n"
      "not a joblog line\n"
      "1\tme@127.0.0.1\t1797480000.100\t     0.402\t0\t0\t0\t0\tcd /d && dvipdfm  a.dvi\n"
      "3\t:\t1797480000.130\t     1.000\t0\t0\t-1\t9\tcd /d && dvipdfm  c.dvi";
  const std::vector<JobLogEntry> read = ParseJobLog(log);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].seq, 2);
  EXPECT_EQ(read[0].host, wxS("me@127.0.0.1"));
  EXPECT_EQ(read[0].exitval, 1);
  EXPECT_EQ(read[0].command, wxS("cd /d && dvipdfm  b.dvi"));
  EXPECT_EQ(read[2].exitval, -1);
  EXPECT_EQ(read[2].signal, 9);
  EXPECT_EQ(read[2].command, wxS("cd /d && dvipdfm  c.dvi"));
}

// As parallel --resume-failed reads a joblog: a job is done once any of its lines ended
// with exit value 0 and no signal.
TEST(JobLog, DoneJobsAreThoseThatOnceSucceeded) {
  const auto entry = [](long seq, int exitval, int signal) {
    JobLogEntry e;
    e.seq = seq;
    e.exitval = exitval;
    e.signal = signal;
    return e;
  };
  const std::vector<JobLogEntry> log = {entry(1, 0, 0), entry(2, 1, 0),  entry(3, 0, 15),
                                        entry(4, 2, 0), entry(4, 0, 0),  entry(5, 0, 0),
                                        entry(5, 1, 0), entry(6, 255, 0)};
  EXPECT_EQ(DoneJobs(log), (std::set<long>{1, 4, 5}));
}

TEST(JobLog, ResultsAndJoblogStatusesMatch) {
  const struct {
    RowResult result;
    std::optional<std::pair<int, int>> status;
    RowOutcome readBack;
  } cases[] = {
      {{RowOutcome::Success, 0}, std::make_pair(0, 0), RowOutcome::Success},
      {{RowOutcome::Skipped, 0}, std::make_pair(0, 0), RowOutcome::Success},  // done
      {{RowOutcome::Failed, 3}, std::make_pair(3, 0), RowOutcome::Failed},
      {{RowOutcome::Failed, -1}, std::make_pair(-1, 0), RowOutcome::Failed},
      {{RowOutcome::Signalled, 9}, std::make_pair(0, 9), RowOutcome::Signalled},
      {{RowOutcome::StartFailed, 0}, std::make_pair(255, 0), RowOutcome::Failed},
      {{RowOutcome::Stopped, 0}, std::make_pair(0, 15), RowOutcome::Signalled},
      {{RowOutcome::NotRun, 0}, std::nullopt, RowOutcome::None},  // no line: runs again
      {{RowOutcome::None, 0}, std::nullopt, RowOutcome::None},
  };
  for (const auto& c : cases) {
    const auto status = JobLogStatus(c.result);
    EXPECT_EQ(status, c.status) << ResultText(c.result);
    if (!status) continue;
    JobLogEntry e;
    e.exitval = status->first;
    e.signal = status->second;
    EXPECT_EQ(ResultFromJobLog(e).outcome, c.readBack) << ResultText(c.result);
    EXPECT_EQ(e.Succeeded(), c.readBack == RowOutcome::Success) << ResultText(c.result);
  }
}

// Job N is the Nth row the recipe takes, in the jobs file as in the joblog; rows of another
// extension are no job, so the numbers of a run and of its exported file agree.
TEST(JobLog, JobsFileAndResultsFollowTheRowsTheRecipeTakes) {
  SKIP_ON_WINDOWS("the jobs file's words are quoted for sh, which the test expects of POSIX only");
  const RunRecipe recipe = ToolRecipe();
  const std::vector<wxString> paths = {wxS("/d/a.dvi"), wxS("/d/notes.txt"), wxS("/d e/it's.dvi"),
                                       wxS("/d/c.dvi")};
  const std::vector<wxString> extensions = {wxS("dvi"), wxS("txt"), wxS("dvi"), wxS("dvi")};
  EXPECT_EQ(JobNumbers(extensions, recipe), (std::vector<long>{1, 0, 2, 3}));
  RunRecipe any = recipe;
  any.anyExtension = true;
  EXPECT_EQ(JobNumbers(extensions, any), (std::vector<long>{1, 2, 3, 4}));

  long count = 0;
  EXPECT_EQ(JobsFileText(paths, extensions, recipe, &count),
            "cd /d && tool a.dvi\n"
            "cd '/d e' && tool 'it'\\''s.dvi'\n"
            "cd /d && tool c.dvi\n");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(JobShellLine(wxS("/x"), {wxS("a"), wxS("b 'c'")}), wxS("cd /x && a && b 'c'"));

  // A joblog's last line of each command gives its row's result; rows it does not name keep
  // theirs.
  std::string log = JobLogHeader();
  const auto line = [](long seq, int exitval, const wxString& command) {
    JobLogEntry e;
    e.seq = seq;
    e.exitval = exitval;
    e.command = command;
    return JobLogLine(e);
  };
  log += line(1, 1, wxS("cd /d && tool a.dvi"));
  log += line(2, 2, wxS("cd '/d e' && tool 'it'\\''s.dvi'"));
  log += line(1, 0, wxS("cd /d && tool a.dvi"));
  log += line(9, 0, wxS("cd /elsewhere && tool c.dvi"));
  const auto results = JobLogResultsForRows(paths, recipe, ParseJobLog(log));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].first, 0);
  EXPECT_EQ(results[0].second.outcome, RowOutcome::Success);
  EXPECT_EQ(results[1].first, 2);
  EXPECT_EQ(results[1].second.outcome, RowOutcome::Failed);
  EXPECT_EQ(results[1].second.code, 2);
}
}  // namespace
