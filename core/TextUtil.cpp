#include "core/TextUtil.h"

#include <wx/strconv.h>

#include <algorithm>

#include "core/TextEncoding.h"
#include "core/Utf8KeepingBytes.h"

namespace {
wxString MapAscii(const wxString& text, wxUniChar from, wxUniChar to, int shift) {
  wxString out;
  out.reserve(text.length());
  for (wxUniChar c : text) {
    if (c >= from && c <= to) c = wxUniChar(c.GetValue() + shift);
    out += c;
  }
  return out;
}
}  // namespace

wxString AsciiUpper(const wxString& text) { return MapAscii(text, 'a', 'z', 'A' - 'a'); }
wxString AsciiLower(const wxString& text) { return MapAscii(text, 'A', 'Z', 'a' - 'A'); }

namespace {
// Windows names are UTF-16, and its file-name conversion is the ANSI code page, which
// loses every character outside it (on Japanese Windows, outside CP932): there the bytes
// are UTF-8, which keep them all.
#ifdef __WINDOWS__
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

const wxMBConv& FileNameConv() { return kWindows ? wxConvUTF8 : *wxConvFileName; }
}  // namespace

const wxMBConv* SystemCodePage() { return kWindows ? &wxConvLocal : nullptr; }

namespace {

// The text in the system's code page, character by character where the whole does not fit:
// a character that has no place in it (a surrogate pair is one character) becomes one "?"
// and sets `lossy`.
std::string CodePageBytes(const wxString& text, bool* lossy) {
  const wxCharBuffer whole = text.mb_str(wxConvLocal);
  if (whole.length() > 0 || text.empty()) return std::string(whole.data(), whole.length());
  const std::wstring wide = text.ToStdWstring();
  std::string out;
  for (size_t i = 0; i < wide.size();) {
    size_t units = 1;
    if (sizeof(wchar_t) == 2 && wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() &&
        wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
      units = 2;
    const wxCharBuffer one = wxString(wide.substr(i, units)).mb_str(wxConvLocal);
    if (one.length() > 0) {
      out.append(one.data(), one.length());
    } else {
      out += '?';
      if (lossy) *lossy = true;
    }
    i += units;
  }
  return out;
}
}  // namespace

std::string FileNameBytes(const wxString& text) {
  if (text.empty()) return std::string();
  const wxCharBuffer buf = text.mb_str(FileNameConv());
  return std::string(buf.data(), buf.length());
}

wxString FromFileNameBytes(const std::string& bytes) {
  if (bytes.empty()) return wxString();
  return wxString(bytes.data(), FileNameConv(), bytes.size());
}

std::string TextFileLine(const wxString& text, bool* lossy) {
  if (kWindows) return CodePageBytes(text, lossy) + "\r\n";
  return FileNameBytes(text) + "\n";
}

namespace {
// Calls `each` with every line of `bytes` that is not empty, without its end (LF or CR LF).
template <typename Each>
void ForEachLine(const std::string& bytes, Each&& each) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    size_t last = end;
    if (last > start && bytes[last - 1] == '\r') --last;
    if (last > start) each(bytes.substr(start, last - start));
    start = end + 1;
  }
}
}  // namespace

std::vector<wxString> TextFileLines(const std::string& bytes) {
  std::vector<wxString> lines;
  ForEachLine(bytes, [&](const std::string& line) {
    const wxString text =
        kWindows ? wxString(line.data(), wxConvLocal, line.size()) : FromFileNameBytes(line);
    if (!text.empty()) lines.push_back(text);
  });
  return lines;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::string ListFileLine(const wxString& path, bool* lossy, bool* escaped) {
  std::string line = TextFileLine(path, lossy);
  const size_t ending = line.size() - (kWindows ? 2 : 1);
  const std::string text = line.substr(0, ending);
  const bool plain = text.find_first_of("\n\r") == std::string::npos &&
                     (text.empty() || text[0] != kEscapedListLine);
  if (plain) return line;
  if (escaped) *escaped = true;
  std::string out(1, kEscapedListLine);
  for (const char c : text) {
    if (c == '\n')
      out += "%0A";
    else if (c == '\r')
      out += "%0D";
    else if (c == '%')
      out += "%25";
    else
      out += c;
  }
  return out + line.substr(ending);
}

namespace {
// The line's bytes as UTF-8, with each byte that is no UTF-8 character (Utf8CharLength) and
// each NUL, which no log can show, as "\xHH".
wxString ShownLine(const std::string& bytes) {
  // Byte by byte, not over the text: on Windows a character beyond the BMP is two units.
  wxString shown;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8CharLength(bytes, at);
    if (length == 0 || bytes[at] == '\0') {
      shown += wxString::Format(wxS("\\x%02X"), static_cast<unsigned char>(bytes[at]));
      ++at;
      continue;
    }
    shown += wxString::FromUTF8(bytes.data() + at, length);
    at += length;
  }
  return shown;
}

// The text of one line's bytes: UTF-8 when `utf8` or there is no code page (Linux, whose
// names keep bytes that are not UTF-8), else the code page's. Empty when it cannot be read.
wxString LineText(const std::string& bytes, bool utf8, const wxMBConv* codePage) {
  if (!codePage) return FromFileNameBytes(bytes);
  if (utf8) return IsPlainUtf8(bytes) ? wxString::FromUTF8(bytes.data(), bytes.size()) : wxString();
  return wxString(bytes.data(), *codePage, bytes.size());
}

// A line that starts with kEscapedListLine, its escapes undone: "%" and two hexadecimal
// digits stand for that byte, a "%" without them stays itself.
std::string Unescaped(const std::string& line) {
  std::string raw;
  for (size_t i = 1; i < line.size(); ++i) {
    const int high = i + 2 < line.size() && line[i] == '%' ? HexValue(line[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(line[i + 2]) : -1;
    if (low < 0) {
      raw += line[i];
      continue;
    }
    raw += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return raw;
}

// One line's bytes read: in the file's encoding, or failing that in the other of UTF-8 and
// the code page (a list put together from lists of both).
ListLine ReadLine(std::string bytes, bool utf8, const wxMBConv* codePage) {
  ListLine line;
  if (!bytes.empty() && bytes[0] == kEscapedListLine) bytes = Unescaped(bytes);
  wxString text = LineText(bytes, utf8, codePage);
  if (text.empty() && codePage) text = LineText(bytes, !utf8, codePage);
  if (text.empty() || text.find(wxUniChar(0)) != wxString::npos ||
      text.find(wxUniChar(0xFFFD)) != wxString::npos) {
    line.unreadable = ShownLine(bytes);
    return line;
  }
  line.path = text;
  return line;
}
}  // namespace

std::vector<ListLine> ReadListLines(const std::string& bytes, const wxMBConv* codePage) {
  const TextEncoding encoding = TextEncodingOf(bytes, codePage);
  std::string text = bytes;
  bool utf8 = encoding != TextEncoding::System;
  if (encoding == TextEncoding::Utf8WithMark) text = bytes.substr(3);
  if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
    // Read as UTF-8 from here on, so that an escaped line's bytes are UTF-8's.
    const wxString wide = Utf16Text(bytes.substr(2), encoding == TextEncoding::Utf16Be);
    const wxScopedCharBuffer utf8Bytes = wide.utf8_str();
    text.assign(utf8Bytes.data(), utf8Bytes.length());
  }
  std::vector<ListLine> lines;
  ForEachLine(text, [&](const std::string& line) {
    // An escaped line that holds nothing names nothing, as an empty one.
    if (line.size() > 1 || line[0] != kEscapedListLine)
      lines.push_back(ReadLine(line, utf8, codePage));
  });
  return lines;
}

std::vector<wxString> ListFileLines(const std::string& bytes) {
  std::vector<wxString> paths;
  for (const ListLine& line : ReadListLines(bytes, SystemCodePage()))
    if (!line.path.empty()) paths.push_back(line.path);
  return paths;
}
