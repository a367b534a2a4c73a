// The place-holders of a command's options: each replaced inside its own argument, never
// split or read again, and on Windows quoted so that the program's run time reads it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "exec/CommandLine.h"
#include "exec/Spawn.h"
#include "exec/WindowsCommandLine.h"
#include "logic/GtkFileNames.h"
#include "logic/ShellArgs.h"
#include "support/Platform.h"

namespace {
using PlaceHolders = GtkFileNames;
using Args = std::vector<std::string>;

// Builds the settings of a one-step command. An empty outputExt or outputDir stands for none: with
// "pdf" and no folder, {o} for "my file.tex" is "my file.pdf".
ExecSettings Command(const char* exec, const wxString& option, const char* outputExt = "",
                     const wxString& outputDir = wxString()) {
  ExecSettings s{exec, option, "tex", outputExt, ""};
  // Set by name, as the folder is not among the five values of the initializer above.
  s.output_dir = outputDir;
  return s;
}

// Each case goes through RunStepsFor and is checked twice: the argument list handed to the
// program, and the line shown to the user, which must split into the same arguments when a shell
// reads it.
TEST_F(PlaceHolders, EachIsReplacedInsideItsArgumentAndTheShownLinePastesTheSame) {
  SKIP_ON_WINDOWS("POSIX splitting and bash quoting; the Windows rules have their own test");
  const std::string raw = "caf\xe9 \xff.tex";  // not UTF-8: the bytes must reach the program
  const struct {
    const char* what;
    ExecSettings settings;
    wxString name, folder;
    // The whole expected list, with the program first. For "-x.tex" the forms {} and {.} gain "./"
    // so that the program does not take the name for an option, while {/} stays the bare name.
    Args argv;
  } cases[] = {
      {"every place-holder, a name with blanks",
       Command("prog", "{} {.} {/} {//} {/.} {o}", "pdf"),
       "my file.tex",
       "/home/u/a b",
       {"prog", "my file.tex", "my file", "my file.tex", "/home/u/a b", "my file", "my file.pdf"}},
      {"glued to text, one argument each",
       Command("dvipdfmx", "-o {.}.pdf {.}.dvi"),
       "a.tex",
       "/w",
       {"dvipdfmx", "-o", "a.pdf", "a.dvi"}},
      {"a quoted option with a blank stays one argument with the name inside",
       Command("prog", "'--title={/.} x'"),
       "a b.tex",
       "/w",
       {"prog", "--title=a b x"}},
      {"dots in the folder's name do not make an extension",
       Command("prog", "{.} {//}/{/.}.log"),
       "paper",
       "/data/v1.2.3",
       {"prog", "paper", "/data/v1.2.3/paper.log"}},
      {"no extension: {.} is the name",
       Command("prog", "{.} {/.}"),
       "README",
       "/w",
       {"prog", "README", "README"}},
      {"only the last dot goes", Command("prog", "{.}"), "a.b.tex", "/w", {"prog", "a.b"}},
      {"a leading dash is no option where the name stands alone",
       Command("prog", "{} {.}.pdf {/}"),
       "-x.tex",
       "/w",
       {"prog", "./-x.tex", "./-x.pdf", "-x.tex"}},
      {"Japanese",
       Command("prog", "{} {o}", "pdf", L"出力"),
       L"論文 第1章.tex",
       L"/home/文書",
       {"prog", FileNameBytes(L"論文 第1章.tex"), FileNameBytes(L"出力/論文 第1章.pdf")}},
      {"bytes that are not UTF-8 reach the program as they are",
       Command("prog", "{} {.}.dvi"),
       FromFileNameBytes(raw),
       "/w",
       {"prog", raw, "caf\xe9 \xff.dvi"}},
      {"a name holding a place-holder is not read again",
       Command("prog", "{.}"),
       "{o}.tex",
       "/w",
       {"prog", "{o}"}},
      {"an output folder with the extension kept",
       Command("convert", "{} -resize 50% {o}", "", "small"),
       "p.png",
       "/w",
       {"convert", "p.png", "-resize", "50%", "small/p.png"}},
      {"an absolute output folder",
       Command("prog", "{o}", "pdf", "/out/"),
       "a.tex",
       "/w",
       {"prog", "/out/a.pdf"}},
      {"shell characters are plain text",
       Command("prog", "{}"),
       "a;$(x)|`y`'z.tex",
       "/w",
       {"prog", "a;$(x)|`y`'z.tex"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CommandLine> steps = RunStepsFor(c.settings, c.name, c.folder);
    // Ends the test before steps[0] is read from an empty list.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].argv, c.argv);
    // ShellArgs gives only what follows the program, so the first entry of argv is left off the
    // expected list.
    EXPECT_EQ(ShellArgs(steps[0].shown), Args(c.argv.begin() + 1, c.argv.end())) << steps[0].shown;
  }
}

// Without a place-holder a step is built as the command always was: the options, the file
// name, then the pipe text and the output name.
TEST_F(PlaceHolders, OptionsWithoutOneBuildTheUsualLine) {
  SKIP_ON_WINDOWS("POSIX splitting");
  ExecSettings s = Command("platex", "-kanji=utf8", "dvi", "");
  // The blanks round "-o" part it from the file name before it and the output name after it.
  // Blanks inside the names do not split: "a b.dvi" stays one argument, and the shown line quotes
  // it.
  s.output_pipe = " -o ";
  EXPECT_EQ(RunCommandFor(s, "a b.tex", "/w").argv,
            Args({"platex", "-kanji=utf8", "a b.tex", "-o", "a b.dvi"}));
  EXPECT_EQ(RunCommandFor(s, "a b.tex", "/w").shown, "platex -kanji=utf8 'a b.tex' -o 'a b.dvi'");
  // An output folder puts the glued output name there.
  s.output_dir = "dvi";
  EXPECT_EQ(RunCommandFor(s, "a.tex", "/w").argv,
            Args({"platex", "-kanji=utf8", "a.tex", "-o", "dvi/a.dvi"}));
}

TEST_F(PlaceHolders, EveryStepIsBuiltByTheSameRules) {
  SKIP_ON_WINDOWS("POSIX splitting");
  // This step has a place-holder, so neither the file name nor the pipe text and output name are
  // appended: its arguments end at "a.tex".
  ExecSettings s = Command("etex", "-interaction=nonstopmode {}", "pdf", "pdf");
  s.output_pipe = " ";
  // Place-holders of later steps still come from the first input name, not from what the step
  // before wrote: {.}.dvi is "a.dvi" beside the input, while {o} is "pdf/a.pdf" in the output
  // folder.
  s.more_steps = {{"dvipdfmx", "-o {o} {.}.dvi"}, {"true", ""}};
  const std::vector<CommandLine> steps = RunStepsFor(s, "a.tex", "/w");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].argv, Args({"etex", "-interaction=nonstopmode", "a.tex"}));
  EXPECT_EQ(steps[1].argv, Args({"dvipdfmx", "-o", "pdf/a.pdf", "a.dvi"}));
  EXPECT_EQ(steps[2].argv, Args({"true", "a.tex", "pdf/a.pdf"}));  // no place-holder: as ever
}

// {o} needs an output extension or an output folder to differ from the input name. Either one is
// enough, and an {o} in a later step is checked as well as one in the first.
TEST(PlaceHolderChecks, OutputNeededByOIsReportedBeforeAnythingRuns) {
  ExecSettings s = Command("prog", "{} {o}");
  EXPECT_TRUE(MissingProgramMessage(s).has_value());
  s.output_ext = "pdf";
  EXPECT_FALSE(MissingProgramMessage(s).has_value());
  s = Command("prog", "{}");
  s.more_steps = {{"next", "{o}"}};
  EXPECT_TRUE(MissingProgramMessage(s).has_value());
  s.output_dir = "out";
  EXPECT_FALSE(MissingProgramMessage(s).has_value());
  EXPECT_TRUE(HasPlaceHolder("-o{//}x"));
  // Only the exact spellings count: a blank inside the braces or an unknown letter leaves plain
  // text.
  EXPECT_FALSE(HasPlaceHolder("{x} { } {/ } -o"));
}

// The Windows chain, checked on any system: the options split by the C run time's rules,
// place-holders replaced, the command line quoted, and that line split back again.
TEST(PlaceHolderWindowsQuoting, TheRunTimeReadsEveryArgumentBack) {
  // Chosen to be hard to quote: the name holds blanks and quotation marks, and the folder ends in
  // a backslash, which would escape the closing quotation mark unless it were doubled.
  const PlaceHolderNames names{L"my paper \"v2\".tex", L"C:\\Users\\A B\\",
                               L"out dir\\my paper \"v2\".pdf"};
  const struct {
    const wchar_t* options;
    std::vector<std::wstring> args;
  } cases[] = {
      {L"{} {.}", {L"my paper \"v2\".tex", L"my paper \"v2\""}},
      {L"-o \"{o}\" {//}", {L"-o", L"out dir\\my paper \"v2\".pdf", L"C:\\Users\\A B\\"}},
      {L"{//}{/.}.log", {L"C:\\Users\\A B\\my paper \"v2\".log"}},
      {L"\"%TEMP% & ^x\" {/}", {L"%TEMP% & ^x", L"my paper \"v2\".tex"}},
      {L"C:\\tools\\ {/.}\\", {L"C:\\tools\\", L"my paper \"v2\"\\"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wxString(c.options));
    std::vector<std::wstring> argv{L"C:\\Program Files\\tool.exe"};
    // The options are split before the names go in, so a blank or quotation mark in a name cannot
    // start a new argument.
    for (const std::wstring& word : WindowsSplit(c.options))
      argv.push_back(ReplacePlaceHolders(wxString(word), names).ToStdWstring());
    // Looks at splitting and replacement alone; the check at the end of the loop adds the quoting,
    // so a failure tells which half is at fault.
    EXPECT_EQ(std::vector<std::wstring>(argv.begin() + 1, argv.end()), c.args);
    const std::wstring line = WindowsCommandLine(argv);
    // The C run time reads the program's name by simpler rules than the arguments, so this part is
    // compared as text and only the rest is split.
    const std::wstring program = L"\"C:\\Program Files\\tool.exe\" ";
    // Must hold before substr below cuts the line at this length.
    ASSERT_EQ(line.compare(0, program.size(), program), 0) << line;
    EXPECT_EQ(WindowsSplit(line.substr(program.size())), c.args) << line;
  }
}
}  // namespace
