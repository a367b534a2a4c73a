#include <wx/strconv.h>

#include "app/SettingsText.h"

namespace {
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// UTF-8 in which a byte that is not valid UTF-8 stands for itself (a character of the
// private use area) and is written back as it was.
const wxMBConv& Utf8KeepingBytes() {
  static wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conv;
}
}  // namespace

wxString SettingsTextFromBytes(const std::string& bytes) {
  if (bytes.empty()) return wxString();
  if (bytes.compare(0, 3, kByteOrderMark) == 0)
    return bytes.size() == 3 ? wxString()
                             : wxString(bytes.data() + 3, Utf8KeepingBytes(), bytes.size() - 3);
  // A conversion that fails gives an empty text.
  const wxString utf8(bytes.data(), wxConvUTF8, bytes.size());
  if (!utf8.empty()) return utf8;
  const wxString codePage(bytes.data(), wxConvLocal, bytes.size());
  if (!codePage.empty()) return codePage;
  return wxString(bytes.data(), Utf8KeepingBytes(), bytes.size());
}

std::string SettingsBytesFromText(const wxString& text) {
  if (text.empty()) return std::string();
  const wxCharBuffer codePage = text.mb_str(wxConvLocal);
  if (codePage.length() > 0) return std::string(codePage.data(), codePage.length());
  const wxCharBuffer utf8 = text.mb_str(Utf8KeepingBytes());
  return kByteOrderMark + std::string(utf8.data(), utf8.length());
}
