#include "core/TextUtil.h"

#include <wx/strconv.h>

#include <algorithm>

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

std::vector<wxString> TextFileLines(const std::string& bytes) {
  std::vector<wxString> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    size_t last = end;
    if (last > start && bytes[last - 1] == '\r') --last;
    if (last > start) {
      const std::string line = bytes.substr(start, last - start);
      const wxString text = kWindows ? wxString(line.data(), wxConvLocal, line.size())
                                     : FromFileNameBytes(line);
      if (!text.empty()) lines.push_back(text);
    }
    start = end + 1;
  }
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

std::vector<wxString> ListFileLines(const std::string& bytes) {
  std::vector<wxString> paths = TextFileLines(bytes);
  for (wxString& path : paths) {
    if (path[0] != kEscapedListLine) continue;
    // The escapes stand for bytes: they are undone on the line's own bytes, then those are
    // read as a line of the file is.
    const std::string line = TextFileLine(path.Mid(1));
    const std::string text = line.substr(0, line.size() - (kWindows ? 2 : 1));
    std::string raw;
    for (size_t i = 0; i < text.size(); ++i) {
      const int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
      const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
      if (low < 0) {
        raw += text[i];
        continue;
      }
      raw += static_cast<char>(high * 16 + low);
      i += 2;
    }
    path = kWindows ? wxString(raw.data(), wxConvLocal, raw.size()) : FromFileNameBytes(raw);
  }
  paths.erase(
      std::remove_if(paths.begin(), paths.end(), [](const wxString& p) { return p.empty(); }),
      paths.end());
  return paths;
}
