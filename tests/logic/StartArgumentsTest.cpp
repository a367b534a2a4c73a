// What Kelvane takes from its command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/StartArguments.h"

namespace {
using Action = StartArguments::Action;

TEST(StartArguments, PathsOptionsAndTheEndOfOptions) {
  const struct {
    std::vector<wxString> args;
    Action action;
    std::vector<wxString> paths;
  } cases[] = {
      {{}, Action::Start, {}},
      {{"a b.dvi", L"日本語.dvi", "/x/"}, Action::Start, {"a b.dvi", L"日本語.dvi", "/x/"}},
      {{"a.dvi", "--help", "b.dvi"}, Action::Help, {}},
      {{"-h"}, Action::Help, {}},
      {{"--version"}, Action::Version, {}},
      {{"a.dvi", "--bogus"}, Action::Refuse, {}},
      {{"-n.dvi"}, Action::Refuse, {}},  // a dash starts an option...
      {{"--", "-n.dvi", "--help"}, Action::Start, {"-n.dvi", "--help"}},  // ...until "--"
      {{"--", "a", "--", "b"}, Action::Start, {"a", "--", "b"}},          // a later "--" is a name
      {{"-"}, Action::Start, {"-"}},
  };
  for (const auto& c : cases) {
    const StartArguments got = ParseStartArguments(c.args);
    EXPECT_EQ(got.action, c.action) << (c.args.empty() ? wxString() : c.args.back());
    EXPECT_EQ(got.paths, c.paths);
  }
  const StartArguments refused = ParseStartArguments({"--bogus"});
  EXPECT_NE(refused.text.Find("--bogus"), wxNOT_FOUND) << refused.text;
}

// --help and --version print on standard output and exit 0, a usage error prints on
// standard error and exits 2, a start prints nothing and goes on.
TEST(StartArguments, AnswersWithoutAWindowGoWhereTheyBelong) {
  const struct {
    wxString arg;
    std::optional<int> status;
    bool onError;
  } cases[] = {{"a.dvi", std::nullopt, false},
               {"--help", 0, false},
               {"--version", 0, false},
               {"--bogus", 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg.utf8_string());
    const StartArguments start = ParseStartArguments({c.arg});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<int> status = AnswerWithoutWindow(start);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(c.onError ? err : out, start.text.utf8_string());
    EXPECT_EQ(c.onError ? out : err, "");
  }
}
}  // namespace

namespace {
// --joblog FILE on the window's command line: the joblog read once the paths are in.
TEST(StartArguments, AJoblogForTheResultColumn) {
  const StartArguments got =
      ParseStartArguments({"--joblog", "run.log", "a.dvi", "--joblog=b.log"});
  EXPECT_EQ(got.action, StartArguments::Action::Start);
  EXPECT_EQ(got.joblog, wxS("b.log"));  // the last one given
  EXPECT_EQ(got.paths, std::vector<wxString>{"a.dvi"});
  const StartArguments missing = ParseStartArguments({"a.dvi", "--joblog"});
  EXPECT_EQ(missing.action, StartArguments::Action::Refuse);
  EXPECT_NE(missing.text.Find("--joblog"), wxNOT_FOUND) << missing.text;
}
}  // namespace
