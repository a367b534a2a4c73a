/*
 * Converts the settings between file bytes and text on POSIX; the null second argument means no
 * system code page is offered.
 */
#include "app/SettingsText.h"
#include "core/TextEncoding.h"
#include "core/Utf8KeepingBytes.h"

wxString SettingsTextFromBytes(const std::string& bytes, bool* whole) {
  const FileText read = ReadFileText(bytes, nullptr);
  if (whole) *whole = read.whole;
  return read.text;
}

std::string SettingsBytesFromText(const wxString& text) {
  if (text.empty()) return std::string();
  return BytesKeepingBytes(text);
}
