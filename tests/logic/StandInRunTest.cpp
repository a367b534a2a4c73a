// Real programs started by RunProgram, on every platform, through the stand-in tools
// (tests/tools/NAME, on Windows NAME.exe): arguments arrive exactly, and the exit status
// and both outputs come back as the bytes the program wrote.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "exec/CapturedOutput.h"
#include "exec/Spawn.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
using Args = std::vector<std::string>;

// The recording's fields: folder, argument count, arguments, each ended by a NUL byte.
std::vector<std::string> Fields(const std::string& bytes) { return NulFields(bytes); }

std::string U8(const wchar_t* text) { return FileNameBytes(wxString(text)); }

TEST(RecordedArgs, EveryArgumentArrivesExactlyAndTheProgramRunsInTheWorkingFolder) {
  ScratchDir here(true);
  const wxString record = here / "record";
  wxSetEnv("KELVANE_RECORD", record);
  const Args args = {
      "plain",
      "",
      "two  blanks",
      " lead and trail ",
      "say \"hi\"",
      "\"",
      "\\\"",           // a backslash before a quote
      "back\\slash\\",  // a backslash at the end
      "C:\\dir with blank\\",
      "\\\\server\\share\\x y.dvi",
      "50% %PATH% %%",
      "^ & | < > ( ) !",
      "a&b^c|d",
      "'single' `back` $HOME ;*?",
      U8(L"写真 一覧.jpg"),
      U8(L"\u00e9\u0444\u4e02\u2603.dvi"),  // not in the Japanese code page (CP932)
      U8(L"\U0001F600 outside the BMP"),
      "-o",
  };
  Args argv = {FileNameBytes(TestTool("record-args"))};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProgramResult r = RunProgram(argv, nullptr);
  wxUnsetEnv("KELVANE_RECORD");
  ASSERT_TRUE(r.started) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;

  const std::vector<std::string> fields = Fields(ReadBytes(record));
  ASSERT_EQ(fields.size(), 2 + args.size());
  namespace fs = std::filesystem;
  EXPECT_TRUE(fs::equivalent(fs::u8path(fields[0]), fs::u8path(FileNameBytes(here.Path()))))
      << fields[0];
  EXPECT_EQ(fields[1], std::to_string(args.size()));
  EXPECT_EQ(Args(fields.begin() + 2, fields.end()), args);
}
TEST(StandIns, GiveTheirExitStatusAndBothOutputsAsBytes) {
  ScratchDir here(true);
  ASSERT_TRUE(WriteBytes(here / "photo.jpg", "not really a JPEG"));
  ASSERT_TRUE(WriteBytes(here / "empty.jpg", ""));
  const std::string eol = kOnWindows ? "\r\n" : "\n";  // a C program's text output
  const struct {
    const char* tool;
    const char* arg;
    int status;
    std::string out, err;
  } cases[] = {
      {"fail-loudly", "50%.dvi", 3, "made 50% of 50%.dvi" + eol,
       "cannot finish 50%.dvi: 100% broken" + eol},
      {"jpeg2ps", "photo.jpg", 0,
       "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Title: photo.jpg\r\nraw \377\376 bytes\r\n\r\n"
       "lone\rcarriage\n%%EOF",
       ""},
      {"jpeg2ps", "empty.jpg", 1, "", "jpeg2ps: empty.jpg is empty" + eol},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.arg);
    const ProgramResult r = RunProgram({FileNameBytes(TestTool(c.tool)), c.arg}, nullptr);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(StandIns, AProgramThatIsNowhereDoesNotStartAndSaysWhy) {
  for (const std::string& name : {std::string("kelvane-no-such-program"),
                                  FileNameBytes(TestTool("kelvane-no-such-program"))}) {
    const ProgramResult r = RunProgram({name, "x"}, nullptr);
    EXPECT_FALSE(r.started) << name;
    EXPECT_EQ(r.err.rfind(name + ": ", 0), 0u) << r.err;
  }
}

// Programs on Windows write the system's code page; a line that is not UTF-8 is read in it.
TEST(DisplayLine, ReadsALineThatIsNotUtf8InTheSystemCodePage) {
  const std::string cp932 = "\x93\xfa\x96\x7b";  // 日本
  if (std::string(wxString(L"日本").mb_str(wxConvLocal)) != cp932) {
    GTEST_SKIP() << "the system's code page is not CP932 (Windows under a Japanese locale)";
  }
  EXPECT_EQ(DisplayLine(cp932 + " 100%"), wxString(L"日本 100%"));
  EXPECT_EQ(DisplayLine("\xe6\x97\xa5\xe6\x9c\xac"), wxString(L"日本"));  // UTF-8 comes first
}
}  // namespace
