#include <wx/strconv.h>

#include "app/SettingsText.h"
#include "core/TextEncoding.h"
#include "core/Utf8KeepingBytes.h"

wxString SettingsTextFromBytes(const std::string& bytes, bool* whole) {
  const FileText read = ReadFileText(bytes, SystemCodePage());
  if (whole) *whole = read.whole;
  return read.text;
}

std::string SettingsBytesFromText(const wxString& text) {
  if (text.empty()) return std::string();
  const wxCharBuffer codePage = text.mb_str(wxConvLocal);
  // Saved in the code page only where it reads back so (not as UTF-8, TextEncodingOf).
  if (codePage.length() > 0) {
    std::string bytes(codePage.data(), codePage.length());
    if (TextEncodingOf(bytes, SystemCodePage()) == TextEncoding::System) return bytes;
  }
  return kUtf8ByteOrderMark + BytesKeepingBytes(text);
}
