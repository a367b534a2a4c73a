#include <wx/strconv.h>

#include "app/SettingsText.h"
#include "app/Utf8KeepingBytes.h"

wxString SettingsTextFromBytes(const std::string& bytes) {
  if (bytes.empty()) return wxString();
  if (bytes.compare(0, 3, kUtf8ByteOrderMark) == 0) return TextKeepingBytes(bytes, 3);
  // UTF-8 is checked here, not by the toolkit's conversion, which lets an encoded surrogate
  // or a code above U+10FFFF through.
  if (IsPlainUtf8(bytes)) return wxString::FromUTF8(bytes.data(), bytes.size());
  // A conversion that fails gives an empty text.
  const wxString codePage(bytes.data(), wxConvLocal, bytes.size());
  if (!codePage.empty()) return codePage;
  return TextKeepingBytes(bytes);
}

std::string SettingsBytesFromText(const wxString& text) {
  if (text.empty()) return std::string();
  const wxCharBuffer codePage = text.mb_str(wxConvLocal);
  if (codePage.length() > 0) return std::string(codePage.data(), codePage.length());
  return kUtf8ByteOrderMark + BytesKeepingBytes(text);
}
