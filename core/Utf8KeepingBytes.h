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

/// The toolkit's UTF-8 that maps byte b of a sequence it cannot read to U+100000 + b and
/// writes such a character back as that byte.
inline const wxMBConv& Utf8KeepingBytes() {
  static wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conv;
}

/// The length of the UTF-8 character at `at` (1 to 4), or 0 when the bytes there are no
/// character that a text may hold as it is: ill-formed, overlong (C0 80), an encoded
/// surrogate (ED A0 80), above U+10FFFF (F4 90 80 80, the five- and six-byte forms), cut
/// short, or one of U+100000..U+1000FF, which stand for single bytes.
inline size_t Utf8CharLength(const std::string& bytes, size_t at) {
  const auto byte = [&](size_t i) {
    return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u;
  };
  const auto tail = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (at >= bytes.size()) return 0;
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return tail(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned second = byte(1);
    const bool ok = lead == 0xE0   ? second >= 0xA0 && second <= 0xBF
                    : lead == 0xED ? second >= 0x80 && second <= 0x9F
                                   : tail(1);
    return ok && tail(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned second = byte(1);
    const bool ok = lead == 0xF0   ? second >= 0x90 && second <= 0xBF
                    : lead == 0xF4 ? second >= 0x80 && second <= 0x8F
                                   : tail(1);
    // F4 80 80..83 xx: U+100000..U+1000FF.
    const bool standsForByte = lead == 0xF4 && second == 0x80 && byte(2) >= 0x80 && byte(2) <= 0x83;
    return ok && tail(2) && tail(3) && !standsForByte ? 4 : 0;
  }
  return 0;
}

/// True when every byte of `bytes` from `from` on belongs to a character Utf8CharLength
/// accepts.
inline bool IsPlainUtf8(const std::string& bytes, size_t from = 0) {
  for (size_t at = from; at < bytes.size();) {
    const size_t length = Utf8CharLength(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

/// The text of `bytes` from `from` on; empty when there are none. A byte of a sequence that
/// Utf8CharLength refuses stands for itself, so the text holds only characters that every
/// conversion can write (the toolkit's own reading would let a surrogate or a code above
/// U+10FFFF through, which fails with an assertion later and loses the whole text).
inline wxString TextKeepingBytes(const std::string& bytes, size_t from = 0) {
  wxString text;
  size_t run = from;  // the start of the characters not yet added
  const auto addRun = [&](size_t end) {
    if (end > run) text += wxString::FromUTF8(bytes.data() + run, end - run);
  };
  for (size_t at = from; at < bytes.size();) {
    const size_t length = Utf8CharLength(bytes, at);
    if (length > 0) {
      at += length;
      continue;
    }
    addRun(at);
    // One byte alone is never a character, so the toolkit maps it to U+100000 + byte.
    text += wxString(bytes.data() + at, Utf8KeepingBytes(), 1);
    run = ++at;
  }
  addRun(bytes.size());
  return text;
}

/// The bytes that TextKeepingBytes reads back as `text`.
inline std::string BytesKeepingBytes(const wxString& text) {
  const wxCharBuffer bytes = text.mb_str(Utf8KeepingBytes());
  return std::string(bytes.data(), bytes.length());
}
