// What Kelvane takes from its command line.
#include <gtest/gtest.h>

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
}  // namespace
