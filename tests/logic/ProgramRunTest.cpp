#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/TextUtil.h"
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

// A program's output, the lines the log gets from it, and the bytes of the output file made
// from it.
struct OutputCase {
  std::string bytes;
  Lines lines;
  std::string file;
};
const OutputCase kOutputCases[] = {
    {"", {}, ""},
    {"a\nb\nc\n", {"a", "b", "c"}, "a\nb\nc\n"},
    {"a\r\nb\r\n", {"a", "b"}, "a\nb\n"},
    {"first\nlast", {"first", "last"}, "first\nlast\n"},
    {"first\r\nlast", {"first", "last"}, "first\nlast\n"},
    {"\n\r\n\n", {"", "", ""}, "\n\n\n"},
    {"lone\rcr\r\r\n", {"lone\rcr\r"}, "lone\rcr\r\n"},
    {"ends in cr\r", {"ends in cr\r"}, "ends in cr\r\n"},
    {"\r", {"\r"}, "\r\n"},
    {"\r\n", {""}, "\n"},
    {"\r\r\r\n\r", {"\r\r", "\r"}, "\r\r\n\r\n"},
    {std::string("n\0ul\n\xff\xfe\n", 8),
     {std::string("n\0ul", 4), "\xff\xfe"},
     std::string("n\0ul\n\xff\xfe\n", 8)},
};

TEST(CapturedOutput, LinesLoseOnlyTheirLineEnds) {
  for (const OutputCase& c : kOutputCases) EXPECT_EQ(SplitOutputLines(c.bytes), c.lines) << c.bytes;
}

TEST(OutputFileCapture, EachLineGetsOneLineFeedWhereverThePiecesMeet) {
  // The output arrives in pieces cut anywhere: whole, cut once at each position, and byte
  // by byte. A carriage return at the end of a piece waits for the next one.
  for (const OutputCase& c : kOutputCases) {
    std::vector<std::vector<std::string>> cuts = {{c.bytes}};
    for (size_t at = 0; at <= c.bytes.size(); ++at)
      cuts.push_back({c.bytes.substr(0, at), c.bytes.substr(at)});
    std::vector<std::string> bytewise;
    for (char b : c.bytes) bytewise.emplace_back(1, b);
    cuts.push_back(bytewise);
    for (const std::vector<std::string>& pieces : cuts) {
      std::string shown;
      for (const std::string& piece : pieces) shown += "[" + piece + "]";
      SCOPED_TRACE(shown);
      OutputFileCapture capture;
      for (const std::string& piece : pieces) capture.Append(piece.data(), piece.size());
      EXPECT_EQ(capture.Empty(), c.file.empty());
      std::string file;
      ASSERT_TRUE(capture.Finish(file));
      EXPECT_EQ(file, c.file);
    }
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

// A line the log pane could not take would lose it every later line: whatever the bytes, the
// line comes out as text that converts to UTF-8, its readable parts kept.
TEST_F(DisplayLines, AreAlwaysTextTheLogCanShow) {
  const struct {
    const char* what;
    std::string bytes;
    wxString shown;  // empty: only the parts around the odd bytes are checked
  } cases[] = {
    {"NUL", std::string("before\0after", 12), "before\\x00after"},
    {"escape and carriage return", "a\x1b[31mred\rb", "a\\x1B[31mred\\x0Db"},
    {"tab stays", "a\tb", "a\tb"},
    {"a lone surrogate's UTF-8 form", "before\xed\xa0\x80" "after", ""},
    {"a code above U+10FFFF", "before\xf4\x90\x80\x80" "after", ""},
    {"a five-byte form", "before\xf8\x88\x80\x80\x80" "after", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const wxString line = DisplayLine(c.bytes);
    EXPECT_FALSE(line.utf8_str().length() == 0);
    EXPECT_EQ(line.Find(wxUniChar(0)), wxNOT_FOUND);
    if (!c.shown.empty()) {
      EXPECT_EQ(line, c.shown);
    } else {
      EXPECT_TRUE(line.StartsWith("before")) << line.utf8_str();
      EXPECT_TRUE(line.EndsWith("after")) << line.utf8_str();
    }
  }
}

TEST(BoundedCapture, KeepsTheFirstAndLastPartAndSaysHowMuchWasDropped) {
  // Four bytes kept at each end: whatever the pieces, the head holds the first four bytes,
  // the tail the last four, and the line between them counts every byte in neither.
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<wxString> lines;
  } cases[] = {
      {"nothing", {}, {}},
      {"fits in the head", {"abc\n"}, {"abc"}},
      {"fits", {"a\nb", "c\n"}, {"a", "bc"}},
      {"head and tail exactly full", {"ab\ncd\nef"}, {"ab", "cd", "ef"}},
      {"one byte too many", {"ab\ncd\nefg"}, {"ab", "c", L"…（1 バイト省略）…", "", "efg"}},
      {"small pieces",
       {"12\n", "34\n", "56\n", "78\n", "9\n"},
       {"12", "3", L"…（6 バイト省略）…", "8", "9"}},
      {"one big piece", {"0123456789abcdef\n"}, {"0123", L"…（9 バイト省略）…", "def"}},
      {"a piece over head and tail", {"ab", "cdefghij\n"}, {"abcd", L"…（3 バイト省略）…", "hij"}},
      {"a piece fills the tail and goes on into the ring",
       {"head", "ab", "cde"},
       {"head", L"…（1 バイト省略）…", "bcde"}},
      {"a piece wraps round the end of the ring",
       {"head", "abcd", "xyz", "123"},
       {"head", L"…（6 バイト省略）…", "z123"}},
      {"a big piece after a partly filled tail",
       {"head", "x\n", "0123456789\n"},
       {"head", L"…（9 バイト省略）…", "789"}},
      {"a piece of exactly the kept size after a partly filled tail",
       {"head", "x", "abc\n"},
       {"head", L"…（1 バイト省略）…", "abc"}},
      {"a big piece after the ring went round",
       {"head", "ab", "cde", "f", "0123456789\n"},
       {"head", L"…（13 バイト省略）…", "789"}},
      {"small pieces after a big one",
       {"head", "0123456789", "x\n"},
       {"head", L"…（8 バイト省略）…", "89x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoundedCapture capture(4);
    for (const std::string& piece : c.pieces) capture.Append(piece.data(), piece.size());
    EXPECT_EQ(capture.LogLines(), c.lines);
  }
  // A line longer than the log takes is cut, with a mark.
  const wxString cut = DisplayLine(std::string(10000, 'x'));
  EXPECT_EQ(cut, wxString(kMaxLogLine, 'x') + wxString(L"…"));
}

// Descriptors and process groups: POSIX systems only (Windows: the job object).
#ifndef _WIN32
TEST(RunProgram, ReadsNothingFromKelvanesOwnInput) {
  // Kelvane's standard input is a pipe nobody writes to: a tool that reads must not wait.
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);  // no program gets the write end
  const int saved = dup(0);
  dup2(fds[0], 0);
  std::string out;
  RunningProgram program(
      {"/bin/sh", "-c", "cat; echo read"},
      [&out](const char* data, size_t n) { out.append(data, n); }, nullptr);
  dup2(saved, 0);
  close(saved);
  close(fds[0]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!program.Service() && std::chrono::steady_clock::now() < deadline)
    RunningProgram::WaitAny({&program}, std::chrono::milliseconds(10));
  const bool ended = program.Ended();
  close(fds[1]);  // a program still reading gets its end now
  while (!program.Service()) RunningProgram::WaitAny({&program}, std::chrono::milliseconds(10));
  EXPECT_TRUE(ended);
  EXPECT_EQ(out, "read\n");
}

TEST(RunProgram, WhatAToolLeftRunningEndsWithTheLeftovers) {
  ScratchDir dir;
  const ProgramResult r = Sh("sleep 30 & echo $! > " + FileNameBytes(dir / "kid"));
  ASSERT_EQ(r.status, 0);
  const pid_t kid = std::stoi(ReadBytes(dir / "kid"));
  EXPECT_EQ(kill(kid, 0), 0);
  RunningProgram::EndLeftovers();
  // Gone once its parent, the test's init, has reaped it: no longer running.
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    std::ifstream stat("/proc/" + std::to_string(kid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    gone = text.empty() || text.find(") Z ") != std::string::npos;
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone);
}
#endif
}  // namespace
