#pragma once
// The part of the settings file's encoding that Linux and Windows share: UTF-8 in which a
// byte that is not valid UTF-8 (a value edited in another encoding) stands for itself, a
// character of the private use area, and is written back as it was. The toolkit's default
// would read such a file as Latin-1 and then fail to save any Japanese value, losing the
// settings.

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

/// The byte-order mark that may start a UTF-8 file (Notepad writes one).
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

inline const wxMBConv& Utf8KeepingBytes() {
  static wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conv;
}

/// The text of `bytes` from `from` on; empty when there are none.
inline wxString TextKeepingBytes(const std::string& bytes, size_t from = 0) {
  if (bytes.size() <= from) return wxString();
  return wxString(bytes.data() + from, Utf8KeepingBytes(), bytes.size() - from);
}

/// The bytes that TextKeepingBytes reads back as `text`.
inline std::string BytesKeepingBytes(const wxString& text) {
  const wxCharBuffer bytes = text.mb_str(Utf8KeepingBytes());
  return std::string(bytes.data(), bytes.length());
}
