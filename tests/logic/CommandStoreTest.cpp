/*
 * Checks how a list of named commands is kept in INI text and read back. The current command's
 * keys stand in the root and the others in [command_N] groups numbered by their places from 1, so
 * the number left out tells where the current one belongs. Most tests write raw bytes, open them
 * as a store, read StartupSettings, and then write and flush them to compare the resulting text.
 * The last test goes through ExportCommands and ReadCommandFile instead, where the current command
 * gets a group like the others. Files live in scratch folders, so the tests share nothing but the
 * constant kOldIni.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Settings.h"
#include "core/TextUtil.h"
#include "support/CommandSamples.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
// A kelvane.ini as a version without named commands wrote it: every key it writes, in its
// order, and keys of other parts.
const std::string kOldIni =
    "position_x=130\n"
    "position_y=140\n"
    "size_x=600\n"
    "size_y=520\n"
    "col_file_width=300\n"
    "col_ext_width=50\n"
    "col_filter_width=120\n"
    "col_result_width=80\n"
    "exec=/opt/bin/dvipdfmx\n"
    "option=-v\n"
    "extension=dvi\n"
    "output_ext=pdf\n"
    "output_pipe=\" -o \"\n"
    "jobs=2\n"
    "skip_up_to_date=1\n"
    "made_ext=\n"
    "notify_after=10\n"
    "folder_own_extension=0\n"
    "list_folder=/home/u/lists\n"
    "filter_parameter_increment=12\n"
    "watch_folders=0\n";

// Reads `path` as the window does at start and writes back what it read, as at the end.
void ReadAndWriteBack(const wxString& path) {
  auto config = OpenSettingsStore(path);
  const StartupSettings s = ReadStartupSettings(*config);
  WriteStartupSettings(*config, s);
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller still goes
  // on to its own comparison.
  ASSERT_TRUE(FlushSettingsStore(*config, path));
}

// Both texts read as the single command 標準, but the written files must differ: the first must not
// gain a command_name line, and the second must keep the one it has.
TEST(CommandStore, AFileWithoutCommandsIsWrittenBackByteForByte) {
  SKIP_ON_WINDOWS("the expected bytes are LF and UTF-8; Windows writes CR LF in the code page");
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  for (const std::string& text : {kOldIni, kOldIni + "command_name=標準\n"}) {
    ASSERT_TRUE(WriteBytes(path, text));
    {
      // The braces end this store's life before ReadAndWriteBack opens its own on the same path.
      auto config = OpenSettingsStore(path);
      const StartupSettings s = ReadStartupSettings(*config);
      EXPECT_EQ(s.commands.Names(), std::vector<wxString>{L"標準"});
      EXPECT_EQ(s.exec.exec, wxString(L"/opt/bin/dvipdfmx"));
    }
    ReadAndWriteBack(path);
    // Comparing whole files also pins the order of the keys, the empty made_ext and the quotes
    // that keep the spaces in output_pipe.
    EXPECT_EQ(ReadBytes(path), text);
  }
}

TEST(CommandStore, SeveralCommandsRoundTripInTheirOrderWithTheCurrentInTheRoot) {
  SKIP_ON_WINDOWS("the expected bytes are LF and UTF-8; Windows writes CR LF in the code page");
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  ASSERT_TRUE(WriteBytes(path, kOldIni));
  const ExecSettings a = Command(L"platex", L"-interaction=nonstopmode", L"tex");
  ExecSettings b = Command(L"dvips", L"-Ppdf", L"dvi");
  b.output_ext = L"ps";
  // This value and the extension dvi equal what kOldIni holds, so the root is expected to change
  // only in exec, option and output_ext.
  b.output_pipe = L" -o ";
  // Backslashes, quotes, a percent sign and, below, brackets in the name are characters an INI
  // reader or writer could mangle.
  const ExecSettings c = Command(L"C:\\tools\\x.exe", L"\"q\" 50%", L"png");
  {
    auto config = OpenSettingsStore(path);
    StartupSettings s = ReadStartupSettings(*config);
    s.commands = NamedCommands({{L"TeX → DVI", a}, {L"DVI → PS", b}, {L"画像 [縮小]", c}}, 1);
    // The root's settings are set along with the current index: b's command keys, with the run
    // settings, such as jobs=2, kept from the file.
    s.exec = WithGlobalsOf(b, s.exec);
    WriteStartupSettings(*config, s);
    ASSERT_TRUE(FlushSettingsStore(*config, path));
  }
  const std::string text = ReadBytes(path);
  // The old file first, unchanged but for the current command's keys; the others as
  // groups numbered by their places, the current one's number left out.
  std::string expected = kOldIni;
  // Each `from` must occur in kOldIni; otherwise find gives npos and replace throws
  // std::out_of_range.
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{{"exec=/opt/bin/dvipdfmx", "exec=dvips"},
                                                        {"option=-v", "option=-Ppdf"},
                                                        {"output_ext=pdf", "output_ext=ps"}})
    expected.replace(expected.find(from), from.size(), to);
  // Nothing may come between the old keys and command_name. Were that key absent, substr would
  // take the whole text, so the next check looks for it on its own.
  EXPECT_EQ(text.substr(0, text.find("command_name")), expected);
  EXPECT_NE(text.find("command_name=DVI → PS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[command_1]\nname=TeX → DVI\nexec=platex\noption=-interaction=nonstopmode\n"
                      "extension=tex\n"),
            std::string::npos)
      << text;
  // The current command has index 1, hence place 2, and its number is skipped rather than closed
  // up: the third command stays command_3.
  EXPECT_EQ(text.find("[command_2]"), std::string::npos) << text;
  // A single backslash in the value is written as two in the file.
  EXPECT_NE(text.find("[command_3]\nname=画像 [縮小]\nexec=C:\\\\tools\\\\x.exe\n"),
            std::string::npos)
      << text;

  auto config = OpenSettingsStore(path);
  const StartupSettings back = ReadStartupSettings(*config);
  EXPECT_EQ(back.commands.Names(),
            (std::vector<wxString>{L"TeX → DVI", L"DVI → PS", L"画像 [縮小]"}));
  EXPECT_EQ(back.commands.CurrentIndex(), 1u);
  EXPECT_TRUE(back.exec == WithGlobalsOf(b, back.exec));
  // Groups hold no run settings, so a's are lent to the command read back; the comparison then
  // depends on the command's own keys alone.
  EXPECT_TRUE(WithGlobalsOf(back.commands.At(0).settings, a) == a);
  EXPECT_TRUE(WithGlobalsOf(back.commands.At(1).settings, b) == WithGlobalsOf(b, b));
  EXPECT_TRUE(WithGlobalsOf(back.commands.At(2).settings, c) == c);
  EXPECT_EQ(back.exec.jobs, 2);  // the run settings stay the root's

  // Fewer commands later: the groups of those gone go too, and with only the default left
  // the file has no group at all.
  StartupSettings fewer = back;
  fewer.commands = NamedCommands({{L"標準", back.exec}}, 0);
  WriteStartupSettings(*config, fewer);
  ASSERT_TRUE(FlushSettingsStore(*config, path));
  const std::string after = ReadBytes(path);
  EXPECT_EQ(after.find("[command_"), std::string::npos) << after;
  // A file that already has command_name keeps the key even for the default name.
  EXPECT_NE(after.find("command_name=標準\n"), std::string::npos) << after;
}

// The root command goes to the first number missing among the groups: with 1 and 3 present that is
// 2, so index 1. With 1 and 2 there is no gap, and it goes first, not last. Nothing is written
// back here, so no line ending or code page matters and the test runs on Windows too.
TEST(CommandStore, TheCurrentCommandTakesThePlaceOfTheMissingGroupNumber) {
  const struct {
    const char* what;
    std::string groups;
    // A group without a name is called after its number, as コマンド 3. When a group shares the root's
    // name, the group gets the " (2)", even if it stands first.
    std::vector<wxString> names;
    size_t current;
  } cases[] = {
      {"no groups", "", {L"root"}, 0},
      {"after groups 1, 2: first",
       "[command_1]\nname=a\n[command_2]\nname=b\n",
       {L"root", L"a", L"b"},
       0},
      {"groups 2, 3: first",
       "[command_2]\nname=a\n[command_3]\nname=b\n",
       {L"root", L"a", L"b"},
       0},
      {"groups 1, 3: second",
       "[command_3]\nname=b\n[command_1]\nname=a\n",
       {L"a", L"root", L"b"},
       1},
      {"groups by number, not by text",
       "[command_10]\nname=j\n[command_9]\nname=i\n",
       {L"root", L"i", L"j"},
       0},
      {"a group without a name, a twin of the current one, other groups ignored",
       "[command_1]\nname=root\n[command_3]\nexec=x\n[other]\nname=zzz\n[command_x]\nname=y\n",
       {L"root (2)", L"root", L"コマンド 3"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const wxString path = SettingsFilePath(dir.Path());
    // exec=r appears only in the root, so finding it in Current() shows that the root's settings
    // moved along with its name.
    ASSERT_TRUE(WriteBytes(path, "command_name=root\nexec=r\n" + c.groups));
    auto config = OpenSettingsStore(path);
    const StartupSettings s = ReadStartupSettings(*config);
    EXPECT_EQ(s.commands.Names(), c.names);
    EXPECT_EQ(s.commands.CurrentIndex(), c.current);
    EXPECT_EQ(s.commands.Current().settings.exec, wxString(L"r"));
  }
}

TEST(CommandStore, GroupsHoldOnlyCommandKeysAndAGroupsMissingKeysTakeTheirDefaults) {
  SKIP_ON_WINDOWS("the expected bytes are LF and UTF-8; Windows writes CR LF in the code page");
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  ASSERT_TRUE(WriteBytes(path, "jobs=4\n[command_1]\nname=g\njobs=9\noption=-q\n[other]\nkey=1\n"));
  auto config = OpenSettingsStore(path);
  StartupSettings s = ReadStartupSettings(*config);
  ASSERT_EQ(s.commands.Count(), 2u);
  // Group 1 alone leaves no gap, so the root command takes index 0 and the group index 1.
  const ExecSettings& g = s.commands.At(1).settings;
  EXPECT_EQ(g.option, wxString(L"-q"));
  EXPECT_EQ(g.exec, DefaultExecSettings().exec);
  EXPECT_EQ(g.extension, wxString(L"dvi"));
  WriteStartupSettings(*config, s);
  ASSERT_TRUE(FlushSettingsStore(*config, path));
  const std::string text = ReadBytes(path);
  // A group of another part is left as it is; a command group holds no run setting.
  EXPECT_NE(text.find("[other]\nkey=1\n"), std::string::npos) << text;
  // The group read as command_1 is now in second place and is written as command_2. The cut also
  // drops the root's own jobs=4, which would otherwise satisfy the search for "jobs".
  const std::string group = text.substr(text.find("[command_2]"));
  EXPECT_EQ(group.find("jobs"), std::string::npos) << text;
  EXPECT_NE(group.find("option=-q"), std::string::npos) << text;
}

TEST(CommandStore, ExportedCommandsReadBackAndAKelvaneIniReadsAsCommandsToo) {
  SKIP_ON_WINDOWS("the expected bytes are LF and UTF-8; Windows writes CR LF in the code page");
  ScratchDir dir;
  const NamedCommands commands(
      {{L"one", Command(L"dvipdfmx", L"-V 4", L"dvi")},
       {L"二 \"two\"", Command(L"convert", L"{} -resize 50% {o}", L"png")}},
      1);
  const wxString file = dir / L"コマンド.ini";
  wxString reason;
  ASSERT_TRUE(ExportCommands(commands, file, &reason)) << reason;
  const std::string text = ReadBytes(file);
  // rfind from position 0 can match only at the start, so no root keys may come before the first
  // group.
  EXPECT_EQ(text.rfind("[command_1]\nname=one\nexec=dvipdfmx\n", 0), 0u) << text;
  EXPECT_NE(text.find("[command_2]\n"), std::string::npos) << text;
  const std::optional<std::vector<NamedCommand>> read = ReadCommandFile(file, &reason);
  ASSERT_TRUE(read) << reason << "\n" << text;
  ASSERT_EQ(read->size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ((*read)[i].name, commands.At(i).name);
    EXPECT_TRUE(WithGlobalsOf((*read)[i].settings, commands.At(i).settings) ==
                commands.At(i).settings);
  }

  // A kelvane.ini: its root command first, named as the file names it.
  const wxString ini = dir / L"kelvane.ini";
  // The root has an exec but no command_name, so it counts as a command and takes the default
  // name.
  ASSERT_TRUE(WriteBytes(ini, "jobs=3\nexec=dvips\n[command_2]\nname=x\nexec=ps2pdf\n"));
  const auto fromIni = ReadCommandFile(ini, &reason);
  ASSERT_TRUE(fromIni) << reason;
  ASSERT_EQ(fromIni->size(), 2u);
  EXPECT_EQ((*fromIni)[0].name, wxString(L"標準"));
  EXPECT_EQ((*fromIni)[0].settings.exec, wxString(L"dvips"));
  EXPECT_EQ((*fromIni)[1].settings.exec, wxString(L"ps2pdf"));

  // Nothing to read: no command, or no file.
  ASSERT_TRUE(WriteBytes(dir / "empty.ini", "jobs=3\n[other]\na=b\n"));
  // Cleared so that text left from an earlier call cannot pass for this failure's reason. The run
  // setting jobs alone does not make a root command, unlike the exec above.
  reason.clear();
  EXPECT_FALSE(ReadCommandFile(dir / "empty.ini", &reason));
  EXPECT_FALSE(reason.empty());
  reason.clear();
  EXPECT_FALSE(ReadCommandFile(dir / "none.ini", &reason));
  EXPECT_FALSE(reason.empty());
  // Export into a folder that does not exist must report failure through its return value.
  EXPECT_FALSE(ExportCommands(commands, dir / "no/such/folder.ini", &reason));
}
}  // namespace
