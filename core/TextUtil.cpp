#include "core/TextUtil.h"

#include <wx/strconv.h>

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

std::string FileNameBytes(const wxString& text) {
  if (text.empty()) return std::string();
  const wxCharBuffer buf = text.mb_str(*wxConvFileName);
  return std::string(buf.data(), buf.length());
}

wxString FromFileNameBytes(const std::string& bytes) {
  if (bytes.empty()) return wxString();
  return wxString(bytes.data(), *wxConvFileName, bytes.size());
}
