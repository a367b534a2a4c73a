/*
 * Converts between argument lists and Windows command-line text. WindowsCommandLine joins quoted
 * arguments into one string, and WindowsSplit reads argument text back by the same backslash and
 * quote rules, so a change to WindowsQuoted must be matched there.
 */
#include "exec/WindowsCommandLine.h"

namespace {
bool NeedsQuotes(const std::wstring& text, const wchar_t* special) {
  return text.empty() || text.find_first_of(special) != std::wstring::npos;
}
}  // namespace

std::wstring WindowsQuoted(const std::wstring& arg) {
  if (!NeedsQuotes(arg, L" \t\n\v\r\"")) return arg;
  std::wstring out = L"\"";
  // Held back until the next character shows whether they must be doubled: `a b\` becomes `"a
  // b\\"`, and `a\"b` becomes `"a\\\"b"`.
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are escaped themselves, and the quote too; elsewhere
    // they are literal.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');  // they now stand before the closing quote
  return out + L"\"";
}

std::wstring WindowsQuotedProgram(const std::wstring& program) {
  return NeedsQuotes(program, L" \t") ? L"\"" + program + L"\"" : program;
}

std::vector<std::wstring> WindowsSplit(const std::wstring& text) {
  std::vector<std::wstring> args;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  size_t i = 0;
  for (;;) {
    while (i < text.size() && blank(text[i])) ++i;
    if (i >= text.size()) return args;
    std::wstring arg;
    bool quoted = false;
    while (i < text.size() && (quoted || !blank(text[i]))) {
      // `a\\"b c"` gives `a\b c`: half of the two backslashes stay, the quote opens, and the blank
      // no longer separates.
      size_t backslashes = 0;
      while (i < text.size() && text[i] == L'\\') ++backslashes, ++i;
      if (i < text.size() && text[i] == L'"') {
        arg.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          arg += L'"';
        } else if (quoted && i + 1 < text.size() && text[i + 1] == L'"') {
          arg += L'"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, L'\\');  // a following blank ends the argument above
        if (i < text.size() && (quoted || !blank(text[i]))) arg += text[i++];
      }
    }
    // Added even when empty, so `""` gives an empty argument; a quote left open runs to the end of
    // the text.
    args.push_back(arg);
  }
}

std::wstring WindowsCommandLine(const std::vector<std::wstring>& argv) {
  std::wstring line;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) line += L' ';
    line += i == 0 ? WindowsQuotedProgram(argv[i]) : WindowsQuoted(argv[i]);
  }
  return line;
}
