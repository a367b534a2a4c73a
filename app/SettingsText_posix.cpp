#include <wx/strconv.h>

#include <cstring>

#include "app/SettingsText.h"

namespace {
// UTF-8 in which a byte that is not valid UTF-8 stands for itself (a character of the
// private use area) and is written back as it was. The toolkit's default would read such a
// file as Latin-1 and then fail to save any Japanese value, losing the settings.
const wxMBConv& Utf8KeepingBytes() {
  static wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conv;
}
}  // namespace

wxString SettingsTextFromBytes(const std::string& bytes) {
  size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (bytes.size() == skip) return wxString();
  return wxString(bytes.data() + skip, Utf8KeepingBytes(), bytes.size() - skip);
}

std::string SettingsBytesFromText(const wxString& text) {
  if (text.empty()) return std::string();
  const wxCharBuffer bytes = text.mb_str(Utf8KeepingBytes());
  return std::string(bytes.data(), bytes.length());
}
