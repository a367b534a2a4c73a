#include "app/SettingsText.h"
#include "app/Utf8KeepingBytes.h"

wxString SettingsTextFromBytes(const std::string& bytes) {
  return TextKeepingBytes(bytes, bytes.compare(0, 3, kUtf8ByteOrderMark) == 0 ? 3 : 0);
}

std::string SettingsBytesFromText(const wxString& text) {
  if (text.empty()) return std::string();
  return BytesKeepingBytes(text);
}
