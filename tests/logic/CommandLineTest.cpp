/*
 * Checks how command settings and a file name turn into the argument vector a program gets and the
 * line shown to the user, and that the two agree. Most tests walk a table: build the command,
 * compare its arguments byte for byte and its shown text, then split the shown text again, through
 * bash on POSIX, and expect the same words. The rest cover quoting of the program field, the
 * message for a blank program and the order in which a tool is looked up.
 */
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "exec/CommandLine.h"
#include "exec/Spawn.h"
#include "logic/GtkFileNames.h"
#include "logic/ShellArgs.h"
#include "settings/ExecDialog.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
using RunCommandLine = GtkFileNames;
using ConversionCommandLines = GtkFileNames;
using Args = std::vector<std::string>;

// The extension is fixed at dvi although some cases use names such as ab.ps or photo.tiff:
// building the command line does not filter by extension.
ExecSettings Settings(const char* exec, const char* option, const char* outputExt = "",
                      const char* outputPipe = "") {
  return ExecSettings{exec, option, "dvi", outputExt, outputPipe};
}

// Drops the program name. The list must not be empty, since begin() + 1 would then pass the end.
Args Tail(const Args& args) { return Args(args.begin() + 1, args.end()); }

// Neither \xe9 before a blank nor \xff is valid UTF-8, so this name tests that undecodable bytes
// reach the program unchanged and are shown as \x escapes inside $'...'.
const std::string kRawName = "caf\xe9 \xff.dvi";

// Options are split like shell words, while the file name stays one argument whatever it contains.
// The output name swaps the last extension, or adds one to a name without any (readme gives
// readme.pdf). Blanks in the pipe text decide the split: " -o " gives -o and a.pdf, " -o" gives
// -oa.pdf, and an empty one glues both names into a.dvia.pdf. A leading hyphen gets ./ so that the
// program cannot read the name as an option.
TEST_F(RunCommandLine, NamesStayWholeOptionsAreSplitAndTheShownLinePastesTheSame) {
  SKIP_ON_WINDOWS(
      "the shown lines are POSIX shell quoting, checked by pasting them into bash; "
      "WindowsCommandLine covers the Windows rules");
  struct Case {
    ExecSettings settings;
    wxString name;
    Args argv;
    // With an empty option the blanks on both sides of it remain, hence the two blanks after the
    // program in many cases.
    wxString shown;
    bool pastes = true;  // false: the user's own text means more to a shell than to us
  };
  const Case cases[] = {
      {Settings("dvipdfm", ""), "a.dvi", {"dvipdfm", "a.dvi"}, "dvipdfm  a.dvi"},
      {Settings("dvipdfm", "-p a4 -l"),
       "a.dvi",
       {"dvipdfm", "-p", "a4", "-l", "a.dvi"},
       "dvipdfm -p a4 -l a.dvi"},
      {Settings("tool", "-t \"two words\" ''"),
       "a.dvi",
       {"tool", "-t", "two words", "", "a.dvi"},
       "tool -t \"two words\" '' a.dvi"},
      {Settings("dvipdfm", "", "pdf", " -o "),
       "a.dvi",
       {"dvipdfm", "a.dvi", "-o", "a.pdf"},
       "dvipdfm  a.dvi -o a.pdf"},
      {Settings("dvipdfm", "", "pdf", ""),
       "a.dvi",
       {"dvipdfm", "a.dvia.pdf"},
       "dvipdfm  a.dvia.pdf"},
      {Settings("tool", "", "pdf", " > "),
       "a.dvi",
       {"tool", "a.dvi", ">", "a.pdf"},
       "tool  a.dvi > a.pdf",
       false},
      {Settings("tool", "", "pdf", " -o"),
       "a.dvi",
       {"tool", "a.dvi", "-oa.pdf"},
       "tool  a.dvi -oa.pdf"},
      {Settings("tool", "", "pdf", " -o "),
       "ab.ps",
       {"tool", "ab.ps", "-o", "ab.pdf"},
       "tool  ab.ps -o ab.pdf"},
      {Settings("tool", "", "pdf", " "),
       "photo.tiff",
       {"tool", "photo.tiff", "photo.pdf"},
       "tool  photo.tiff photo.pdf"},
      {Settings("tool", "", "pdf", " "), "a.b", {"tool", "a.b", "a.pdf"}, "tool  a.b a.pdf"},
      {Settings("tool", "", "pdf", " "),
       "readme",
       {"tool", "readme", "readme.pdf"},
       "tool  readme readme.pdf"},
      {Settings("tool", ""), "a b.dvi", {"tool", "a b.dvi"}, "tool  'a b.dvi'"},
      {Settings("tool", "", "pdf", " -o "),
       "a b.dvi",
       {"tool", "a b.dvi", "-o", "a b.pdf"},
       "tool  'a b.dvi' -o 'a b.pdf'"},
      {Settings("tool", ""),
       "it's \"q\".dvi",
       {"tool", "it's \"q\".dvi"},
       "tool  'it'\\''s \"q\".dvi'"},
      {Settings("tool", ""),
       "back\\slash.dvi",
       {"tool", "back\\slash.dvi"},
       "tool  'back\\slash.dvi'"},
      {Settings("tool", ""), "100%.dvi", {"tool", "100%.dvi"}, "tool  100%.dvi"},
      {Settings("tool", ""), "$HOME;*.dvi", {"tool", "$HOME;*.dvi"}, "tool  '$HOME;*.dvi'"},
      {Settings("tool", ""), "-n.dvi", {"tool", "./-n.dvi"}, "tool  ./-n.dvi"},
      {Settings("tool", "", "pdf", " -o "),
       "-n.dvi",
       {"tool", "./-n.dvi", "-o", "./-n.pdf"},
       "tool  ./-n.dvi -o ./-n.pdf"},
      {Settings("tool", "", "pdf", ""),
       "-n.dvi",
       {"tool", "./-n.dvi-n.pdf"},
       "tool  ./-n.dvi-n.pdf"},
      {Settings("tool", ""),
       L"日本語 ファイル.dvi",
       {"tool",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4"
        "\xe3\x83\xab.dvi"},
       L"tool  '日本語 ファイル.dvi'"},
      {Settings("tool", ""),
       FromFileNameBytes(kRawName),
       {"tool", kRawName},
       "tool  $'caf\\xe9 \\xff.dvi'"},
      {Settings("tool", "", "pdf", " -o "),
       FromFileNameBytes("it's \xe9.dvi"),
       {"tool", "it's \xe9.dvi", "-o", "it's \xe9.pdf"},
       "tool  $'it\\'s \\xe9.dvi' -o $'it\\'s \\xe9.pdf'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FileNameBytes(c.shown));
    const CommandLine cmd = RunCommandFor(c.settings, c.name);
    EXPECT_EQ(cmd.argv, c.argv);
    EXPECT_EQ(cmd.shown, c.shown);
    // The " > " case is left out because bash would redirect the output, whereas the program here
    // receives > as a plain argument.
    if (c.pastes) {
      EXPECT_EQ(ShellArgs(cmd.shown), Tail(cmd.argv));
    }
  }
}

// Every word a shell makes of a whole shown line, the program included.
Args ShellWords(const wxString& shown) {
  // Windows has no shell that splits: the program's C run time splits the line.
  if (kOnWindows) return SplitUserText(shown);
  // The shown line follows f, so its program name becomes an argument and is not run. Each word is
  // printed with a NUL after it, which no argument can contain, so blanks and empty words survive.
  const std::string script =
      "f() { for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }; f " + FileNameBytes(shown);
  const ProgramResult r = RunProgram({"/bin/bash", "-c", script}, nullptr);
  Args args;
  // Cuts the output at each NUL: "a b\0c\0" gives "a b" and "c", and a lone NUL gives an empty
  // word.
  for (size_t start = 0; start < r.out.size();) {
    const size_t end = r.out.find('\0', start);
    args.push_back(r.out.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// An unquoted field counts as one program only if the whole text names an existing file; otherwise
// it is split at its blanks.
TEST(ProgramPath, APathWithBlanksIsOneProgramWhetherQuotedOrNamingAFile) {
  ScratchDir dir;
  wxMkdir(dir / "My Tools");
  const wxString program = dir / "My Tools/tex 2 pdf";
  // The file gets no executable bit, so its existence alone must be enough to keep the path whole.
  ASSERT_TRUE(WriteBytes(program, "#!/bin/sh\n"));
  const std::string bytes = FileNameBytes(program);
  const wxString missing = dir / "Gone Tools/prog";
  const struct {
    const char* what;
    wxString exec, option;
    Args argv;
  } cases[] = {
      {"typed without quotes", program, "", {bytes, "a.dvi"}},
      {"typed without quotes, with options", program, "-x \"y z\"", {bytes, "-x", "y z", "a.dvi"}},
      {"as the browse button stores it", ProgramFieldText(program), "-x", {bytes, "-x", "a.dvi"}},
      {"no such file: split as typed",
       missing,
       "",
       {FileNameBytes(dir / "Gone"), "Tools/prog", "a.dvi"}},
      {"a plain name on PATH", "dvipdfmx", "-v", {"dvipdfmx", "-v", "a.dvi"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLine cmd = RunCommandFor(ExecSettings{c.exec, c.option, "dvi", "", ""}, "a.dvi");
    EXPECT_EQ(cmd.argv, c.argv);
    EXPECT_EQ(ShellWords(cmd.shown), c.argv) << cmd.shown;  // the log line pastes the same
  }
}

// Quotes are added only when the path holds a blank or a tab. Inside them a double quote and,
// outside Windows, a backslash are escaped, while a single quote stays as it is.
TEST(ProgramPath, TheBrowseButtonQuotesAPathWithBlanksSoThatItSplitsBackWhole) {
  const struct {
    const wchar_t* path;
    const wchar_t* field;
    const wchar_t* windowsField = nullptr;  // where Windows differs: a backslash stays single
  } cases[] = {
      {L"/usr/bin/dvipdfmx", L"/usr/bin/dvipdfmx"},
      {L"/opt/My Tools/conv", L"\"/opt/My Tools/conv\""},
      {L"/opt/a\\b c/conv", L"\"/opt/a\\\\b c/conv\"", L"\"/opt/a\\b c/conv\""},
      {L"/opt/say \"hi\"/conv", L"\"/opt/say \\\"hi\\\"/conv\""},
      {L"/opt/tab\there/conv", L"\"/opt/tab\there/conv\""},
      {L"/opt/it's here/conv", L"\"/opt/it's here/conv\""},
      {L"/opt/変換 ツール", L"\"/opt/変換 ツール\""},
      {L"C:\\Program Files\\tex\\dvipdfmx.exe", L"\"C:\\\\Program Files\\\\tex\\\\dvipdfmx.exe\"",
       L"\"C:\\Program Files\\tex\\dvipdfmx.exe\""},
  };
  for (const auto& c : cases) {
    const wchar_t* field = kOnWindows && c.windowsField ? c.windowsField : c.field;
    EXPECT_EQ(ProgramFieldText(c.path), wxString(field)) << wxString(c.path);
    // Splitting the field must give back exactly one word with the bytes of the path; otherwise a
    // browsed program would run under a cut name.
    EXPECT_EQ(SplitUserText(ProgramFieldText(c.path)), Args{FileNameBytes(c.path)})
        << wxString(c.path);
  }
}

// Blank means ASCII blanks and tabs here. The option -x does not make up for a missing program.
TEST(ProgramPath, AnEmptyOrBlankProgramIsReportedAndNothingElse) {
  for (const wchar_t* exec : {L"", L" ", L"\t  ", L"\u3000"}) {
    const auto message = MissingProgramMessage(ExecSettings{exec, "-x", "dvi", "", ""});
    if (wxString(exec) == L"\u3000") {
      EXPECT_FALSE(message.has_value());  // a full-width blank is a name, if an odd one
      continue;
    }
    // Must be an ASSERT, because the next check dereferences the message.
    ASSERT_TRUE(message.has_value()) << wxString(exec);
    EXPECT_EQ(*message, wxString(L"実行するプログラムが設定されていません．"));
  }
  EXPECT_FALSE(MissingProgramMessage(ExecSettings{"dvipdfm", "", "dvi", "", ""}).has_value());
}

// The tool path is taken literally, so one with blanks stays whole without quotes or an existing
// file, while the convert options are still split. The format is joined to the output name as one
// argument; the shown line quotes only the name, and the shell joins EPS2:'my photo.eps' back into
// one word.
TEST_F(ConversionCommandLines, ToolNamesAndFormatsMakeSingleArguments) {
  SKIP_ON_WINDOWS(
      "the shown lines are POSIX shell quoting; WindowsCommandLine covers the Windows rules");
  struct Case {
    CommandLine cmd;
    Args argv;
    wxString shown;
  };
  const Case cases[] = {
      {Jpeg2psCommandFor("/opt/k/jpeg2ps", "a.JPG"),
       {"/opt/k/jpeg2ps", "a.JPG"},
       "/opt/k/jpeg2ps a.JPG"},
      {Jpeg2psCommandFor("/opt/my tools/jpeg2ps", "-a b.jpg"),
       {"/opt/my tools/jpeg2ps", "./-a b.jpg"},
       "'/opt/my tools/jpeg2ps' './-a b.jpg'"},
      {ConvertCommandFor("/usr/bin/convert", "-compress jpeg", "b.png", "EPS2", "b.eps"),
       {"/usr/bin/convert", "-compress", "jpeg", "b.png", "EPS2:b.eps"},
       "/usr/bin/convert -compress jpeg b.png EPS2:b.eps"},
      {ConvertCommandFor("/usr/bin/convert", "", "c.eps", "PNG", "c.png"),
       {"/usr/bin/convert", "c.eps", "PNG:c.png"},
       "/usr/bin/convert c.eps PNG:c.png"},
      {ConvertCommandFor("convert", "-compress LZW", "my photo.tiff", "EPS2", "my photo.eps"),
       {"convert", "-compress", "LZW", "my photo.tiff", "EPS2:my photo.eps"},
       "convert -compress LZW 'my photo.tiff' EPS2:'my photo.eps'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FileNameBytes(c.shown));
    EXPECT_EQ(c.cmd.argv, c.argv);
    EXPECT_EQ(c.cmd.shown, c.shown);
    // The tool is a literal name too: a shell must run the same program.
    Args shell = ShellArgs(wxS("f ") + c.cmd.shown);
    EXPECT_EQ(shell, c.cmd.argv);
  }
}

// A candidate must be an executable regular file; anything else is passed over and the search goes
// on.
TEST(FindTool, StartFolderFirstThenPathThenTheBareName) {
  SKIP_ON_WINDOWS(
      "the tools here are shell scripts with an executable bit; Windows looks for NAME.exe");
  ScratchDir start, onPath, alsoOnPath;
  ASSERT_TRUE(WriteBytes(start / "jpeg2ps", "#!/bin/sh\n"));
  ASSERT_TRUE(WriteBytes(onPath / "jpeg2ps", "#!/bin/sh\n"));
  ASSERT_TRUE(WriteBytes(start / "convert", "not executable"));
  ASSERT_TRUE(WriteBytes(alsoOnPath / "convert", "#!/bin/sh\n"));
  ASSERT_TRUE(wxMkdir(onPath / "convert"));  // a folder of that name is no tool either
  // Only these three become tools; the convert in the start folder stays without the bit on
  // purpose.
  for (const wxString& exe : {start / "jpeg2ps", onPath / "jpeg2ps", alsoOnPath / "convert"})
    std::filesystem::permissions(FileNameBytes(exe), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  // The order matters: the folder named convert comes before the real tool, so the search has to
  // step over it.
  const wxString path = onPath.Path() + ":" + alsoOnPath.Path();

  EXPECT_EQ(FindTool(start.Path(), "jpeg2ps", path), start / "jpeg2ps");
  // This start folder has no jpeg2ps, so the first path entry supplies it.
  EXPECT_EQ(FindTool(alsoOnPath.Path(), "jpeg2ps", path), onPath / "jpeg2ps");
  EXPECT_EQ(FindTool(start.Path(), "convert", path), alsoOnPath / "convert");
  // The start folder's convert is not executable and "::" holds only empty entries, so the bare
  // name comes back.
  EXPECT_EQ(FindTool(start.Path(), "convert", "::"), wxString("convert"));
}
}  // namespace
