// One command's keys in kelvane.ini, in the root or in a command's group: what is written
// reads back, a file from before these keys stays byte for byte, and steps that went leave
// no keys behind.
#include <gtest/gtest.h>

#include "app/Settings.h"
#include "core/TextUtil.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
ExecSettings FullCommand() {
  ExecSettings c = DefaultExecSettings();
  c.exec = L"etex";
  c.option = L"-interaction=nonstopmode {}";
  c.extension = L"tex";
  c.output_ext = L"pdf";
  c.output_pipe = L" -o ";
  c.made_ext = L"dvi";
  c.output_dir = L"出力/pdf";
  c.time_limit = 90;
  c.more_steps = {{L"dvipdfmx", L"-o {o} {.}.dvi"}, {L"\"/opt/My Tools/check\"", L""}};
  return c;
}

// The root and two groups, each read back on its own.
TEST(CommandKeys, EachGroupReadsBackWhatWasWrittenAndTheGlobalsStayOut) {
  SKIP_ON_WINDOWS("the expected bytes are LF and UTF-8; Windows writes CR LF in the code page");
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  const ExecSettings root = FullCommand();
  ExecSettings first = DefaultExecSettings();
  first.exec = L"convert";
  first.option = L"{} -resize 50% {o}";
  first.extension = L"png";
  first.output_dir = L"small";
  ExecSettings second = FullCommand();
  second.more_steps.pop_back();
  second.time_limit = 0;
  {
    auto config = OpenSettingsStore(path);
    WriteCommandKeys(*config, "", root);
    WriteCommandKeys(*config, "/command_1", first);
    WriteCommandKeys(*config, "/command_2", second);
    ASSERT_TRUE(FlushSettingsStore(*config, path));
  }
  auto config = OpenSettingsStore(path);
  const struct {
    const char* path;
    const ExecSettings& written;
  } cases[] = {{"", root}, {"/command_1", first}, {"/command_2", second}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ExecSettings back = DefaultExecSettings();
    back.jobs = 7;  // not a command key: left as it is
    ReadCommandKeys(*config, c.path, back);
    EXPECT_EQ(back.jobs, 7);
    back.jobs = c.written.jobs;
    EXPECT_TRUE(back == c.written) << back.exec << "|" << back.output_dir << "|" << back.time_limit
                                   << "|" << back.more_steps.size();
  }
  const wxString text = FromFileNameBytes(ReadBytes(path));
  EXPECT_EQ(text.Find("jobs"), wxNOT_FOUND) << text;
  EXPECT_NE(text.Find("[command_1]"), wxNOT_FOUND) << text;
  EXPECT_NE(text.Find("exec_3="), wxNOT_FOUND) << text;
}

// A kelvane.ini from before output folders, steps and time limits: read and written back,
// it is the same file.
TEST(CommandKeys, AnOlderFileIsWrittenBackUnchanged) {
  SKIP_ON_WINDOWS("the expected bytes are LF and UTF-8; Windows writes CR LF in the code page");
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  const std::string older =
      "position_x=10\nposition_y=20\nsize_x=480\nsize_y=480\ncol_file_width=380\n"
      "col_ext_width=50\ncol_filter_width=150\ncol_result_width=80\nexec=dvipdfmx\n"
      "option=-p a4\nextension=dvi\noutput_ext=pdf\noutput_pipe=\" -o \"\njobs=2\n"
      "skip_up_to_date=1\nmade_ext=\nnotify_after=10\nfolder_own_extension=0\nwatch_folders=0\n";
  ASSERT_TRUE(WriteBytes(path, older));
  {
    auto config = OpenSettingsStore(path);
    const StartupSettings s = ReadStartupSettings(*config);
    EXPECT_TRUE(s.exec.output_dir.empty());
    EXPECT_EQ(s.exec.time_limit, 0);
    EXPECT_TRUE(s.exec.more_steps.empty());
    WriteStartupSettings(*config, s);
    ASSERT_TRUE(FlushSettingsStore(*config, path));
  }
  EXPECT_EQ(ReadBytes(path), older);
}

// Keys written by hand in the root work without the dialog; the steps stop at the first
// missing or blank exec_N, and a negative limit is none.
TEST(CommandKeys, HandWrittenRootKeysAreRead) {
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  ASSERT_TRUE(WriteBytes(path,
                         "exec=etex\noption={}\nextension=tex\noutput_dir=pdf\ntime_limit=30\n"
                         "exec_2=dvipdfmx\noption_2={.}.dvi\nexec_3=true\n"
                         "exec_5=never\n[command_1]\nexec=x\ntime_limit=-4\nexec_2=\n"
                         "exec_3=never\n"));
  auto config = OpenSettingsStore(path);
  const StartupSettings s = ReadStartupSettings(*config);
  EXPECT_EQ(s.exec.output_dir, "pdf");
  EXPECT_EQ(s.exec.time_limit, 30);
  ASSERT_EQ(s.exec.more_steps.size(), 2u);
  EXPECT_TRUE((s.exec.more_steps[0] == ExecStep{"dvipdfmx", "{.}.dvi"}));
  EXPECT_TRUE((s.exec.more_steps[1] == ExecStep{"true", ""}));
  ExecSettings group = DefaultExecSettings();
  ReadCommandKeys(*config, "/command_1", group);
  EXPECT_EQ(group.exec, "x");
  EXPECT_EQ(group.time_limit, 0);
  EXPECT_TRUE(group.more_steps.empty());
}

// Fewer steps, no folder and no limit: the keys of what went are gone, nothing else is.
TEST(CommandKeys, WhatACommandNoLongerHasLeavesNoKeys) {
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  {
    auto config = OpenSettingsStore(path);
    WriteCommandKeys(*config, "/command_4", FullCommand());
    ExecSettings fewer = FullCommand();
    fewer.more_steps.resize(1);
    fewer.output_dir.clear();
    fewer.time_limit = 0;
    WriteCommandKeys(*config, "/command_4", fewer);
    ASSERT_TRUE(FlushSettingsStore(*config, path));
  }
  const wxString text = FromFileNameBytes(ReadBytes(path));
  for (const char* gone : {"exec_3", "option_3", "output_dir", "time_limit"})
    EXPECT_EQ(text.Find(gone), wxNOT_FOUND) << gone << "\n" << text;
  for (const char* kept : {"exec_2=dvipdfmx", "[command_4]", "made_ext=dvi"})
    EXPECT_NE(text.Find(kept), wxNOT_FOUND) << kept << "\n" << text;
}

TEST(CommandKeys, TheStepsFieldTextRoundTrips) {
  const std::vector<ExecStep> steps = {
      {"dvipdfmx", "-o {o} {.}.dvi"}, {"\"/opt/My Tools/x\"", "-a  b"}, {"true", ""}};
  EXPECT_TRUE(StepsFromText(StepsText(steps)) == steps);
  const std::vector<ExecStep> typed = StepsFromText("  dvips\t-o {.}.ps {.}.dvi \n\n  \n\"a b\"");
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_TRUE((typed[0] == ExecStep{"dvips", "-o {.}.ps {.}.dvi"}));
  EXPECT_TRUE((typed[1] == ExecStep{"\"a b\"", ""}));
}
}  // namespace
