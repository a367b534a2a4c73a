#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "exec/CapturedOutput.h"
#include "exec/Spawn.h"
#include "logic/GtkFileNames.h"
#include "support/Scratch.h"

namespace {
using Lines = std::vector<std::string>;

ProgramResult Sh(const std::string& script, const std::function<void()>& turn = nullptr) {
  return RunProgram({"/bin/sh", "-c", script}, turn);
}

TEST(RunProgram, CapturesBothOutputsAsBytesAndTheExitStatus) {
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
  ScratchDir here(true);
  const ProgramResult r = RunProgram({"pwd", "-P"}, nullptr);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.out, std::filesystem::canonical(FileNameBytes(here.Path())).string() + "\n");
}

TEST(RunProgram, TurnsTheEventLoopWhileASlowProgramRuns) {
  int turns = 0;
  const ProgramResult r = Sh("sleep 0.3; echo done", [&turns] { ++turns; });
  EXPECT_EQ(r.out, "done\n");
  EXPECT_GE(turns, 3);
}

TEST(RunProgram, EndsWhenTheProgramEndsThoughItsChildKeepsThePipesOpen) {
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
  EXPECT_EQ(DisplayLine("\xe6\x97\xa5\xe6\x9c\xac 100%"), wxString(L"日本 100%"));
  const wxString odd = DisplayLine("caf\xe9 ok \xff");
  EXPECT_EQ(odd.length(), 9u);  // one character for each odd byte
  EXPECT_TRUE(odd.StartsWith("caf"));
  EXPECT_TRUE(odd.Contains(" ok "));
  EXPECT_EQ(FileNameBytes(odd), "caf\xe9 ok \xff");
}

}  // namespace
