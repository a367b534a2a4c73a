#pragma once
// A text's bytes in the encodings other programs write files in, for tests that read them.

#include <wx/string.h>

#include <string>
#include <vector>

/// UTF-8 bytes of `text`.
inline std::string Utf8Of(const wxString& text) {
  const wxScopedCharBuffer bytes = text.utf8_str();
  return std::string(bytes.data(), bytes.length());
}

/// UTF-16 behind its byte-order mark, as Notepad's "UTF-16 LE" ("Unicode") and "UTF-16 BE"
/// write it: a character beyond the BMP as a surrogate pair.
inline std::string Utf16Of(const wxString& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const wxUniChar c : text) {
    unsigned code = c.GetValue();
    std::vector<unsigned> units{code};
    if (code > 0xFFFF) {
      code -= 0x10000;
      units = {0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)};
    }
    for (const unsigned unit : units) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
  }
  return out;
}
