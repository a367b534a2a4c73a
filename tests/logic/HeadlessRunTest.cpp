// kelvane --run and --export-jobs: the arguments, and the command a name picks in kelvane.ini.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <optional>

#include "app/HeadlessRun.h"

namespace {
using Mode = HeadlessArguments::Mode;

// An empty optional means no headless mode was asked for; a bad command line still returns a
// value, with Mode::Refuse and a text. The "--" case shows that a --run after it counts as a path
// and selects no mode.
TEST(HeadlessArguments, OptionsValuesAndRefusals) {
  // Without --run or --export-jobs the window starts.
  for (const std::vector<wxString>& args :
       {std::vector<wxString>{}, {"a.dvi"}, {"--joblog", "x"}, {"--", "--run"}})
    EXPECT_FALSE(ParseHeadlessArguments(args)) << (args.empty() ? wxString() : args.back());

  // A value may follow its option or be joined with "=", and both forms are checked: "--jobs" with
  // nothing after it, "65" and "=-1" are all refused. A null refusalNames leaves the text
  // unchecked.
  const struct {
    std::vector<wxString> args;
    Mode mode;
    const char* refusalNames;  // a word the refusal says
  } cases[] = {
      {{"--run"}, Mode::Run, nullptr},
      {{"--run", "--help"}, Mode::Help, nullptr},
      {{"--export-jobs", "j.sh", "a.dvi"}, Mode::Export, nullptr},
      {{"--export-jobs=j.sh"}, Mode::Export, nullptr},
      {{"--run", "--bogus"}, Mode::Refuse, "--bogus"},
      {{"--run", "--jobs"}, Mode::Refuse, "--jobs"},
      {{"--run", "--jobs", "x"}, Mode::Refuse, "x"},
      {{"--run", "--jobs", "65"}, Mode::Refuse, "65"},
      {{"--run", "--jobs=-1"}, Mode::Refuse, "-1"},
      {{"--run", "--command="}, Mode::Refuse, "--command"},
      {{"--run", "--resume-failed"}, Mode::Refuse, "--joblog"},
      {{"--run", "--export-jobs", "j.sh"}, Mode::Refuse, "--export-jobs"},
      {{"--run", "--dry-run=1"}, Mode::Refuse, "--dry-run"},
      {{"--run", "--watch", "--dry-run"}, Mode::Refuse, "--dry-run"},
      {{"--export-jobs", "j.sh", "--watch"}, Mode::Refuse, "--watch"},
  };
  for (const auto& c : cases) {
    const std::optional<HeadlessArguments> got = ParseHeadlessArguments(c.args);
    // Stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(got) << c.args.back();
    EXPECT_EQ(got->mode, c.mode) << c.args.back() << " " << got->text;
    if (c.refusalNames) {
      EXPECT_NE(got->text.Find(c.refusalNames), wxNOT_FOUND) << got->text;
    }
  }

  // Mixes paths with options to show that they may come in any order. After "--", both "-n.dvi"
  // and the second "--run" are taken as paths, so four paths are expected, in the order given.
  const std::optional<HeadlessArguments> all = ParseHeadlessArguments(
      {"a.dvi", "--run", "--command", L"高速", "--jobs=4", "--dry-run", "--joblog", "log",
       "--resume-failed", "--list=l.txt", "-v", "dir", "--", "-n.dvi", "--run"});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->mode, Mode::Run);
  EXPECT_EQ(all->command, wxString(L"高速"));
  EXPECT_EQ(all->jobs, 4);
  EXPECT_TRUE(all->dryRun);
  EXPECT_TRUE(all->resumeFailed);
  EXPECT_TRUE(all->verbose);
  EXPECT_EQ(all->joblog, wxS("log"));
  EXPECT_EQ(all->list, wxS("l.txt"));
  EXPECT_EQ(all->paths, (std::vector<wxString>{"a.dvi", "dir", "-n.dvi", "--run"}));
  EXPECT_FALSE(all->watch);
  // Parsed on its own because --watch is refused together with the --dry-run used above.
  EXPECT_TRUE(ParseHeadlessArguments({"--run", "--watch", "dir"})->watch);
}

// The current command is the root's keys; another is its [command_N] group's, the global
// keys still the root's.
TEST(HeadlessArguments, ACommandNamePicksItsGroup) {
  // The root is the command PDF, with two groups beside it. The root keys a group lacks
  // (output_dir, time_limit, exec_2) and the jobs=9 inside command_1 are there to show what must
  // not leak into a picked command.
  wxStringInputStream text(wxString::FromUTF8(
      "exec=dvipdfm\nextension=dvi\njobs=3\ncommand_name=PDF\noutput_dir=pdf\ntime_limit=5\n"
      "exec_2=true\n"
      "[command_1]\nname=PNG\nexec=gs\noption=-sDEVICE=png16m\nextension=eps\njobs=9\n"
      "[command_2]\nname=標準\nexec=dvips\n"));
  wxFileConfig config(text);
  const struct {
    const char* name;
    std::optional<wxString> exec;
  } cases[] = {
      {"", wxString("dvipdfm")},   {"PDF", wxString("dvipdfm")}, {"PNG", wxString("gs")},
      {"標準", wxString("dvips")},  // the root has a name of its own here
      {"png", std::nullopt},       {"command_1", std::nullopt},
  };
  // An empty name picks the root. Names match by exact case, so "png" finds nothing, and a group's
  // own heading, "command_1", is no command name.
  for (const auto& c : cases) {
    const std::optional<ExecSettings> got =
        CommandSettingsNamed(config, wxString::FromUTF8(c.name));
    ASSERT_EQ(got.has_value(), c.exec.has_value()) << c.name;
    // The assertion above has shown both optionals agree, so past this line c.exec holds a value
    // as well.
    if (!got) continue;
    EXPECT_EQ(got->exec, *c.exec) << c.name;
    // For PNG this is the root's 3, not the 9 written in its group.
    EXPECT_EQ(got->jobs, 3) << c.name;  // global
  }
  // Dereferenced below without a check: the loop has already asserted that PNG is found, and a
  // failure there would have ended the test.
  const std::optional<ExecSettings> png = CommandSettingsNamed(config, wxS("PNG"));
  EXPECT_EQ(png->option, wxS("-sDEVICE=png16m"));
  EXPECT_EQ(png->extension, wxS("eps"));
  // The current command's output folder, time limit and steps are its own, not PNG's.
  EXPECT_EQ(png->output_dir, wxString());
  // The group has no time_limit, so the result is 0 and not the root's 5.
  EXPECT_EQ(png->time_limit, 0);
  EXPECT_TRUE(png->more_steps.empty());

  // Without command_name the current command is 「標準」.
  wxStringInputStream plain(wxString::FromUTF8("exec=dvipdfm\n[command_1]\nname=PNG\nexec=gs\n"));
  wxFileConfig plainConfig(plain);
  // The same name picked command_2 above, where the root was called PDF; here it picks the root.
  EXPECT_EQ(CommandSettingsNamed(plainConfig, wxString(L"標準"))->exec, wxS("dvipdfm"));
  EXPECT_EQ(CommandSettingsNamed(plainConfig, wxS("PNG"))->exec, wxS("gs"));
}
}  // namespace
