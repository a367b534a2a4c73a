/*
 * Checks the list of named commands, one of them current, and the search for the program a command
 * would start. The list tests build a NamedCommands, change it through its own calls, and compare
 * names, settings and the current command afterwards. The rules they hold are that names stay
 * unique and non-empty, that the current command survives changes around it, and that one command
 * is left at least. The last test builds real files in scratch folders and asks ProgramFound about
 * each command text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/filefn.h>

#include <set>
#include <vector>

#include "core/TextUtil.h"
#include "exec/ProgramLookup.h"
#include "settings/NamedCommands.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
// Everything but exec is the default, so exec works as a tag: a test reads it back to see which
// settings ended up under which name.
ExecSettings Program(const wchar_t* exec) {
  ExecSettings s = DefaultExecSettings();
  s.exec = exec;
  return s;
}

// A, B (current), C.
NamedCommands ThreeCommands() {
  // The closing 1 is the index of the current command. Names and programs differ in case, so a
  // mix-up of the two shows.
  return NamedCommands({{L"A", Program(L"a")}, {L"B", Program(L"b")}, {L"C", Program(L"c")}}, 1);
}

TEST(NamedCommands, AFreshListHoldsTheDefaultCommandOnly) {
  const NamedCommands fresh;
  ASSERT_EQ(fresh.Count(), 1u);
  EXPECT_EQ(fresh.Current().name, wxString(L"標準"));
  EXPECT_TRUE(fresh.Current().settings == DefaultExecSettings());
  // An empty list is no list: the default command again.
  EXPECT_EQ(NamedCommands({}, 3).Names(), std::vector<wxString>{L"標準"});
}

// The current command claims its name first, then the others give way in order: with x, x and
// index 1 current, index 1 stays x and index 0 becomes x (2). A blank name is numbered by its
// place counted from one, so index 1 gets 2. A third x (2) becomes x (3), not x (2) (2).
TEST(NamedCommands, NamesAreTrimmedFilledAndMadeUniqueWithTheCurrentOnesKept) {
  const struct {
    const char* what;
    std::vector<wxString> given;
    size_t current;
    std::vector<wxString> names;
    size_t currentAfter;
  } cases[] = {
      {"unique names stay", {L"x", L"y"}, 1, {L"x", L"y"}, 1},
      {"blanks around go", {L" x ", L"\ty"}, 0, {L"x", L"y"}, 0},
      {"an empty name gets its place",
       {L"x", L"  ", L""},
       0,
       {L"x", L"コマンド 2", L"コマンド 3"},
       0},
      {"a later twin gives way", {L"x", L"x", L"x"}, 0, {L"x", L"x (2)", L"x (3)"}, 0},
      {"the current one keeps its name before an earlier twin",
       {L"x", L"x"},
       1,
       {L"x (2)", L"x"},
       1},
      {"a current index out of range is the first", {L"x", L"y"}, 7, {L"x", L"y"}, 0},
      {"a numbered twin counts on from the bare name",
       {L"x", L"x (2)", L"x (2)"},
       0,
       {L"x", L"x (2)", L"x (3)"},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<NamedCommand> commands;
    for (const wxString& name : c.given) commands.push_back({name, DefaultExecSettings()});
    const NamedCommands named(commands, c.current);
    EXPECT_EQ(named.Names(), c.names);
    EXPECT_EQ(named.CurrentIndex(), c.currentAfter);
  }
}

TEST(NamedCommands, AddRenameAndDuplicateKeepNamesUniqueAndNonEmpty) {
  NamedCommands commands = ThreeCommands();
  // Refused names change nothing and say why.
  const struct {
    const wchar_t* name;
    // The command being renamed, or nullopt for a new one. A command does not clash with itself,
    // so B is accepted for index 1 but refused for index 0. Case counts: a is free beside A.
    std::optional<size_t> index;
    bool refused;
  } names[] = {
      {L"", std::nullopt, true},
      {L"   ", std::nullopt, true},
      {L"A", std::nullopt, true},
      {L" A ", std::nullopt, true},
      {L"a", std::nullopt, false},
      {L"B", 1, false},
      {L"B", 0, true},
      {L"D", 0, false},
  };
  for (const auto& n : names)
    EXPECT_EQ(!commands.NameProblem(n.name, n.index).empty(), n.refused) << n.name;
  EXPECT_FALSE(commands.Add(L"A", Program(L"z")));
  EXPECT_FALSE(commands.Rename(0, L"C"));
  EXPECT_FALSE(commands.Rename(0, L" "));
  EXPECT_EQ(commands.Names(), (std::vector<wxString>{L"A", L"B", L"C"}));

  // Success gives the new command's index; it goes to the end, under the trimmed name.
  EXPECT_EQ(commands.Add(L" D ", Program(L"d")), std::optional<size_t>(3));
  EXPECT_TRUE(commands.Rename(0, L"A2"));
  EXPECT_TRUE(commands.Rename(1, L"B"));  // its own name again
  // A copy right after its original; the current one stays the same command.
  EXPECT_EQ(commands.Duplicate(0), 1u);
  // Index 1 is now the first copy, A2 (2). Its own copy counts on from the bare A2 and lands at
  // index 2, which moves the current B from 1 to 3.
  EXPECT_EQ(commands.Duplicate(1), 2u);
  EXPECT_EQ(commands.Names(),
            (std::vector<wxString>{L"A2", L"A2 (2)", L"A2 (3)", L"B", L"C", L"D"}));
  EXPECT_EQ(commands.Current().name, wxString(L"B"));
  EXPECT_EQ(commands.At(1).settings.exec, wxString(L"a"));
  EXPECT_EQ(commands.At(5).settings.exec, wxString(L"d"));
}

TEST(NamedCommands, RemoveKeepsTheCurrentOneOrTheOneThatTakesItsPlace) {
  const struct {
    const char* what;
    size_t current, removed;
    std::vector<wxString> names;
    wxString currentAfter;
  } cases[] = {
      {"one before the current", 1, 0, {L"B", L"C"}, L"B"},
      {"one after the current", 1, 2, {L"A", L"B"}, L"B"},
      {"the current, in the middle: the next", 1, 1, {L"A", L"C"}, L"C"},
      {"the current, at the end: the one before", 2, 2, {L"A", L"B"}, L"B"},
      {"the current, first", 0, 0, {L"B", L"C"}, L"B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NamedCommands commands = ThreeCommands();
    // ThreeCommands starts with B current, so each case first sets its own.
    ASSERT_TRUE(commands.MakeCurrent(c.current));
    EXPECT_TRUE(commands.Remove(c.removed));
    EXPECT_EQ(commands.Names(), c.names);
    EXPECT_EQ(commands.Current().name, c.currentAfter);
  }
  // The only command cannot be removed, so there is always a current one; an index past the end is
  // refused as well.
  NamedCommands one;
  EXPECT_FALSE(one.Remove(0));
  EXPECT_EQ(one.Count(), 1u);
  EXPECT_FALSE(one.MakeCurrent(1));
}

TEST(NamedCommands, ImportRenamesEveryClashAndOverwritesNothing) {
  NamedCommands commands = ThreeCommands();
  // Imported commands are appended in order, each name checked against those already there,
  // earlier imports included: the first B becomes B (2), the second B (3). The result pairs the
  // given name with the final one for renamed commands only, so E is missing from it.
  const auto renamed = commands.Import({{L"B", Program(L"new b")},
                                        {L"E", Program(L"e")},
                                        {L"B", Program(L"newer b")},
                                        {L"", Program(L"nameless")}});
  EXPECT_EQ(commands.Names(),
            (std::vector<wxString>{L"A", L"B", L"C", L"B (2)", L"E", L"B (3)", L"コマンド"}));
  EXPECT_EQ(commands.At(1).settings.exec, wxString(L"b"));
  EXPECT_EQ(commands.At(3).settings.exec, wxString(L"new b"));
  EXPECT_EQ(commands.At(5).settings.exec, wxString(L"newer b"));
  EXPECT_EQ(commands.Current().name, wxString(L"B"));
  EXPECT_EQ(renamed, (std::vector<std::pair<wxString, wxString>>{
                         {L"B", L"B (2)"}, {L"B", L"B (3)"}, {L"", L"コマンド"}}));
}

TEST(NamedCommands, WithGlobalsOfTakesOnlyTheRunSettingsFromTheOther) {
  // The values are given by position, so they depend on the field order of ExecSettings. Each
  // field differs between the two, so one taken from the wrong side shows.
  ExecSettings command{L"dvips", L"-Ppdf", L"dvi", L"ps", L" -o ", 5, true, L"x", 99, true};
  const ExecSettings globals{L"g", L"g", L"g", L"g", L"g", 3, false, L"g", -1, false};
  const ExecSettings both = WithGlobalsOf(command, globals);
  EXPECT_EQ(both.exec, wxString(L"dvips"));
  EXPECT_EQ(both.option, wxString(L"-Ppdf"));
  EXPECT_EQ(both.extension, wxString(L"dvi"));
  EXPECT_EQ(both.output_ext, wxString(L"ps"));
  EXPECT_EQ(both.output_pipe, wxString(L" -o "));
  EXPECT_EQ(both.made_ext, wxString(L"x"));
  EXPECT_EQ(both.jobs, 3);
  EXPECT_FALSE(both.skip_up_to_date);
  EXPECT_EQ(both.notify_after, -1);
  EXPECT_FALSE(both.folder_own_extension);
}

TEST(NamedCommands, ReadyCommandsAreNamedUniquelyAndLeaveTheDefaultAlone) {
  const std::vector<NamedCommand> ready = ReadyCommands();
  ASSERT_GE(ready.size(), 7u);
  // Starting with the default's name makes a ready command of that name fail the insert below.
  std::set<wxString> names{DefaultCommandName()};
  std::set<wxString> programs;
  for (const NamedCommand& c : ready) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_FALSE(c.settings.exec.empty()) << c.name;
    EXPECT_FALSE(c.settings.extension.empty()) << c.name;
    programs.insert(c.settings.exec);
  }
  // The set holds a program once however many commands use it, so a count of 1 means only that it
  // is present.
  for (const wchar_t* p : {L"dvipdfmx", L"dvips", L"ps2pdf", L"epstopdf", L"pdfcrop", L"pdftoppm"})
    EXPECT_EQ(programs.count(p), 1u) << p;
  NamedCommands first;
  first.Import(ready);
  EXPECT_EQ(first.CurrentIndex(), 0u);
  EXPECT_TRUE(first.Current().settings == DefaultExecSettings());
  EXPECT_EQ(CommandLabel(ready[0], true), ready[0].name);
  EXPECT_EQ(CommandLabel(ready[0], false), ready[0].name + wxString(L"（見つかりません）"));
}

TEST(ProgramLookup, FindsTheProgramAsARunWouldStartIt) {
  if (kOnWindows) GTEST_SKIP() << "executable bits and '/' paths";
  ScratchDir start, bin, other;
  const auto tool = [](const wxString& path, bool executable) {
    EXPECT_TRUE(WriteBytes(path, "#!/bin/sh\n"));
    // The mode is set explicitly because a newly written file normally has no execute bit.
    EXPECT_EQ(chmod(FileNameBytes(path).c_str(), executable ? 0755 : 0644), 0);
  };
  tool(start / "beside", true);
  tool(bin / "onpath", true);
  tool(bin / "plain", false);
  ASSERT_TRUE(wxMkdir(start / "sub"));
  tool(start / "sub/rel", true);
  ASSERT_TRUE(wxMkdir(other / "with blank"));
  tool(other / "with blank/t", true);
  // The start folder is not on this path, so beside can only be found through the start folder,
  // and onpath only through the second entry. The file plain lies on the path too, so just its
  // mode rules it out.
  const wxString searchPath = other.Path() + ":" + bin.Path();
  const struct {
    // The text may carry options: in "onpath -x" the first word names the program. An unquoted
    // path with a blank still counts when the whole text is a file.
    wxString exec;
    bool found;
  } cases[] = {
      {L"beside", true},
      {L"onpath -x", true},
      {L"plain", false},  // not executable
      {L"missing", false},
      {L"", false},
      {L"   ", false},
      {L"sub/rel", true},  // from the start folder
      {L"sub/none", false},
      {bin / "onpath", true},
      {L"'" + other / "with blank/t" + L"' -q", true},  // quoted as the chooser writes it
      {other / "with blank/t", true},                   // the whole text names the file
      {other / "with blank/none", false},
  };
  for (const auto& c : cases) {
    ExecSettings s = DefaultExecSettings();
    s.exec = c.exec;
    EXPECT_EQ(ProgramFound(s, start.Path(), searchPath), c.found) << c.exec;
  }
}
}  // namespace
