#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SafeSave.h"
#include "app/TextUtil.h"
#include "exec/CapturedOutput.h"
#include "exec/Spawn.h"
#include "logic/GtkFileNames.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
using Lines = std::vector<std::string>;

ProgramResult Sh(const std::string& script, const std::function<void()>& turn = nullptr) {
  return RunProgram({"/bin/sh", "-c", script}, turn);
}

TEST(RunProgram, CapturesBothOutputsAsBytesAndTheExitStatus) {
  SKIP_ON_WINDOWS("the cases are /bin/sh scripts; StandIns covers Windows");
  struct Case {
    std::string script;
    bool started;
    int status;
    std::string out, err;
  };
  const std::string big(300000, 'x');
  const Case cases[] = {
      {"printf 'a\\0b\\377\\r\\n'", true, 0, std::string("a\0b\377\r\n", 6), ""},
      {"echo out; echo err >&2; exit 3", true, 3, "out\n", "err\n"},
      // Much more than a pipe holds, on both outputs at once.
      {"head -c 300000 /dev/zero | tr '\\0' x; head -c 300000 /dev/zero | tr '\\0' x >&2", true, 0,
       big, big},
      {"kill -TERM $$", true, -15, "", ""},
      {"exec 1>&- 2>&-; sleep 0.2; exit 4", true, 4, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ProgramResult r = Sh(c.script);
    EXPECT_EQ(r.started, c.started);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(RunProgram, ArgumentsArriveByteForByteWithoutAShell) {
  SKIP_ON_WINDOWS("needs /usr/bin/printf; RecordedArgs covers Windows");
  const std::vector<std::string> argv = {"/usr/bin/printf", "%s|%s|%s|%s", "a b", "",
                                         "$HOME;*\\'\"",    "caf\xe9"};
  const ProgramResult r = RunProgram(argv, nullptr);
  EXPECT_EQ(r.out, "a b||$HOME;*\\'\"|caf\xe9");
}

TEST(RunProgram, AMissingProgramDoesNotStartAndSaysWhy) {
  for (const std::string& name :
       {std::string("kelvane-no-such-program"), std::string("/nonexistent/tool")}) {
    const ProgramResult r = RunProgram({name, "x"}, nullptr);
    EXPECT_FALSE(r.started) << name;
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
  }
}

TEST(RunProgram, FindsProgramsOnPathAndRunsInTheWorkingFolder) {
  SKIP_ON_WINDOWS("needs pwd on PATH; RecordedArgs checks the folder on Windows");
  ScratchDir here(true);
  const ProgramResult r = RunProgram({"pwd", "-P"}, nullptr);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.out, std::filesystem::canonical(FileNameBytes(here.Path())).string() + "\n");
}

TEST(RunProgram, TurnsTheEventLoopWhileASlowProgramRuns) {
  SKIP_ON_WINDOWS("needs /bin/sh and sleep");
  int turns = 0;
  const ProgramResult r = Sh("sleep 0.3; echo done", [&turns] { ++turns; });
  EXPECT_EQ(r.out, "done\n");
  EXPECT_GE(turns, 3);
}

TEST(RunProgram, EndsWhenTheProgramEndsThoughItsChildKeepsThePipesOpen) {
  SKIP_ON_WINDOWS("needs /bin/sh and a background job");
  const auto before = std::chrono::steady_clock::now();
  const ProgramResult r = Sh("sleep 3 & echo started");
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_EQ(r.out, "started\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_LT(took, std::chrono::milliseconds(2000));
}

TEST(CapturedOutput, LinesLoseOnlyTheirLineEnds) {
  struct Case {
    std::string bytes;
    Lines lines;
    std::string file;
  };
  const Case cases[] = {
      {"", {}, ""},
      {"a\nb\nc\n", {"a", "b", "c"}, "a\nb\nc\n"},
      {"a\r\nb\r\n", {"a", "b"}, "a\nb\n"},
      {"first\nlast", {"first", "last"}, "first\nlast\n"},
      {"\n\r\n\n", {"", "", ""}, "\n\n\n"},
      {"lone\rcr\r\r\n", {"lone\rcr\r"}, "lone\rcr\r\n"},
      {std::string("n\0ul\n\xff\xfe\n", 8),
       {std::string("n\0ul", 4), "\xff\xfe"},
       std::string("n\0ul\n\xff\xfe\n", 8)},
  };
  for (const Case& c : cases) {
    const Lines lines = SplitOutputLines(c.bytes);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(OutputFileBytes(lines), c.file);
  }
}

using DisplayLines = GtkFileNames;

TEST_F(DisplayLines, KeepTextAndEveryOddByte) {
  SKIP_ON_WINDOWS(
      "Windows names are UTF-16, not bytes: an odd byte cannot round-trip through a name there");
  EXPECT_EQ(DisplayLine("\xe6\x97\xa5\xe6\x9c\xac 100%"), wxString(L"日本 100%"));
  const wxString odd = DisplayLine("caf\xe9 ok \xff");
  EXPECT_EQ(odd.length(), 9u);  // one character for each odd byte
  EXPECT_TRUE(odd.StartsWith("caf"));
  EXPECT_TRUE(odd.Contains(" ok "));
  EXPECT_EQ(FileNameBytes(odd), "caf\xe9 ok \xff");
}

// Files in the folder other than the named ones: a leftover temporary would show here.
std::vector<wxString> Others(const ScratchDir& dir, const wxString& keep) {
  std::vector<wxString> out;
  wxDir d(dir.Path());
  wxString name;
  for (bool more = d.GetFirst(&name); more; more = d.GetNext(&name))
    if (name != keep) out.push_back(name);
  return out;
}

TEST(ReplaceFileContents, ReplacesWholeOrLeavesTheOldFile) {
  ScratchDir dir;
  const wxString target = dir / "a.eps";
  ASSERT_TRUE(ReplaceFileContents(target, "new\n"));
  EXPECT_EQ(ReadBytes(target), "new\n");
  ASSERT_TRUE(WriteBytes(target, "an older and much longer file\n"));
  ASSERT_TRUE(ReplaceFileContents(target, "x\n"));
  EXPECT_EQ(ReadBytes(target), "x\n");  // replaced, not appended to or overwritten in part
  EXPECT_TRUE(Others(dir, "a.eps").empty());

  // A folder in the way: nothing replaces it and nothing is left behind.
  const wxString blocked = dir / "b.eps";
  ASSERT_TRUE(wxMkdir(blocked));
  ASSERT_TRUE(WriteBytes(blocked + "/inside", "kept"));
  EXPECT_FALSE(ReplaceFileContents(blocked, "x\n"));
  EXPECT_EQ(ReadBytes(blocked + "/inside"), "kept");
  EXPECT_EQ(Others(dir, "a.eps"), std::vector<wxString>{"b.eps"});

  // A folder that is not there.
  EXPECT_FALSE(ReplaceFileContents(dir / "missing/c.eps", "x\n"));
}
}  // namespace
