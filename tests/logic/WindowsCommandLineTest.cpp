// The Windows command line, on every platform: the quoted string and the split arguments
// for tables of awkward cases, and the round trip of both (on Windows also through the
// system's own CommandLineToArgvW, as a program's wmain() gets its arguments).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/WindowsCommandLine.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace {
using Args = std::vector<std::wstring>;

TEST(WindowsCommandLine, QuotesOnlyWhatTheRunTimeWouldSplitOrChange) {
  struct Case {
    std::wstring arg;
    std::wstring quoted;
  };
  const Case cases[] = {
      {L"a.dvi", L"a.dvi"},
      {L"C:\\ptex\\bin\\dvipdfm.exe", L"C:\\ptex\\bin\\dvipdfm.exe"},  // no quote: literal
      {L"", L"\"\""},
      {L"two words.dvi", L"\"two words.dvi\""},
      {L"tab\there", L"\"tab\there\""},
      {L"line\nend", L"\"line\nend\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"\"", L"\"\\\"\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},                            // a\"b: both escaped
      {L"C:\\dir with blank\\", L"\"C:\\dir with blank\\\\\""},  // before the closing quote
      {L"trail\\\\", L"trail\\\\"},                              // unquoted: left alone
      {L"x\\\\ y", L"\"x\\\\ y\""},                              // not before a quote: left alone
      {L"50% ^ & | < > !", L"\"50% ^ & | < > !\""},              // no shell: blanks are the reason
      {L"%PATH%^&|<>", L"%PATH%^&|<>"},
      {L"写真 1.jpg", L"\"写真 1.jpg\""},
      {L"\u00e9\u0444\u4e02\U0001F600.dvi", L"\u00e9\u0444\u4e02\U0001F600.dvi"},  // outside CP932
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsQuoted(c.arg), c.quoted) << "argument of " << c.arg.size() << " characters";
  }
}

TEST(WindowsCommandLine, TheProgramNameIsQuotedWithoutEscapes) {
  EXPECT_EQ(WindowsQuotedProgram(L"C:\\ptex\\bin\\dvipdfm.exe"), L"C:\\ptex\\bin\\dvipdfm.exe");
  EXPECT_EQ(WindowsQuotedProgram(L"C:\\Program Files\\tex\\"),
            L"\"C:\\Program Files\\tex\\\"");  // the run time keeps a trailing backslash here
  EXPECT_EQ(WindowsQuotedProgram(L""), L"\"\"");
  EXPECT_EQ(WindowsCommandLine({L"C:\\Program Files\\x.exe", L"a b", L"c"}),
            L"\"C:\\Program Files\\x.exe\" \"a b\" c");
  EXPECT_EQ(WindowsCommandLine({L"x.exe"}), L"x.exe");
}

TEST(WindowsCommandLine, SplitsTypedTextByTheRunTimeRules) {
  struct Case {
    std::wstring text;
    Args args;
  };
  const Case cases[] = {
      {L"", {}},
      {L"  \t ", {}},
      {L"-p a4  -l", {L"-p", L"a4", L"-l"}},
      {L"C:\\ptex\\bin\\dvipdfm.exe -q", {L"C:\\ptex\\bin\\dvipdfm.exe", L"-q"}},
      {L"\"two words\" \"\"", {L"two words", L""}},
      {L"a\"b c\"d", {L"ab cd"}},                      // quotes group inside a word
      {L"\\\\server\\share", {L"\\\\server\\share"}},  // no quote follows: literal
      {L"a\\\"b", {L"a\"b"}},                          // 2n+1 backslashes: a quote
      {L"a\\\\\"b c\"", {L"a\\b c"}},                  // 2n: n and a grouping quote
      {L"\"say \"\"hi\"\"\"", {L"say \"hi\""}},        // "" inside quotes
      {L"\"unclosed quote", {L"unclosed quote"}},
      {L"'single' quotes", {L"'single'", L"quotes"}},  // not special on Windows
      {L"50% ^& x", {L"50%", L"^&", L"x"}},
      {L"\"写真 一覧.jpg\"", {L"写真 一覧.jpg"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsSplit(c.text), c.args) << "text of " << c.text.size() << " characters";
  }
}

TEST(WindowsCommandLine, EveryArgumentSplitsBackExactly) {
  const Args args = {
      L"C:\\Program Files\\TeX Live\\dvipdfm.exe",
      L"a.dvi",
      L"",
      L"two  blanks",
      L" lead and trail ",
      L"\"",
      L"\"\"",
      L"say \"hi\"",
      L"\\",
      L"\\\\",
      L"\\\"",
      L"end\\",
      L"end with blank \\",
      L"C:\\dir\\",
      L"\\\\server\\share\\a b.dvi",
      L"a\\\\\\\"b",
      L"50%",
      L"%TEMP%",
      L"^&|<>()!",
      L"a & b ^ c",
      L"写真 一覧.jpg",
      L"\u00e9\u0444 \u4e02\U0001F600.dvi",
      L"tab\tand\nline",
      L"-o",
  };
  const std::wstring line = WindowsCommandLine(args);
  // The program name by its own rule: in quotes, taken up to the next quote.
  ASSERT_EQ(line.rfind(L"\"" + args[0] + L"\" ", 0), 0u);
  EXPECT_EQ(WindowsSplit(line.substr(args[0].size() + 3)), Args(args.begin() + 1, args.end()));
#ifdef _WIN32
  // The system's own splitter, as a program's wmain() gets its arguments.
  int count = 0;
  wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(split, nullptr);
  const Args windows(split, split + count);
  LocalFree(split);
  EXPECT_EQ(windows, args);
#endif
}
}  // namespace
