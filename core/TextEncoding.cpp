#include "core/TextEncoding.h"

#include "core/Utf8KeepingBytes.h"

namespace {
constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";

bool StartsWith(const std::string& bytes, const char* mark) {
  return bytes.compare(0, std::char_traits<char>::length(mark), mark) == 0;
}

bool HasNonAscii(const std::string& bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// A lead byte of a UTF-8 character of three or four bytes (U+0800 and up).
bool HasWideUtf8Character(const std::string& bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0xE0) return true;
  return false;
}

// Whether the code page reads every byte as one character: no lead byte makes two bytes
// one character, as 0x81..0xFE do in CP932, CP936, CP949 and CP950.
bool HasOneCharacterPerByte(const wxMBConv& codePage) {
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    const char pair[] = {static_cast<char>(lead), static_cast<char>(0xA1)};
    if (wxString(pair, codePage, 2).length() == 1) return false;
  }
  return true;
}

// The code page's text of `bytes`; empty when it cannot read them all.
wxString CodePageText(const std::string& bytes, const wxMBConv& codePage) {
  if (bytes.empty()) return wxString();
  return wxString(bytes.data(), codePage, bytes.size());
}
}  // namespace

TextEncoding TextEncodingOf(const std::string& bytes, const wxMBConv* codePage) {
  if (StartsWith(bytes, kUtf8ByteOrderMark)) return TextEncoding::Utf8WithMark;
  if (StartsWith(bytes, kUtf16LeMark)) return TextEncoding::Utf16Le;
  if (StartsWith(bytes, kUtf16BeMark)) return TextEncoding::Utf16Be;
  if (!codePage || !HasNonAscii(bytes) || !IsPlainUtf8(bytes)) return TextEncoding::System;
  if (CodePageText(bytes, *codePage).empty()) return TextEncoding::Utf8;
  if (HasWideUtf8Character(bytes) || HasOneCharacterPerByte(*codePage)) return TextEncoding::Utf8;
  return TextEncoding::System;
}

wxString Utf16Text(const std::string& bytes, bool bigEndian, bool* whole) {
  const auto unit = [&](size_t i) -> unsigned {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    return bigEndian ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i);
  };
  std::wstring wide;
  wide.reserve(bytes.size() / 2);
  const auto add = [&](unsigned code) {
    if (sizeof(wchar_t) == 2 && code > 0xFFFF) {
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
  };
  const auto broken = [&] {
    add(0xFFFD);
    if (whole) *whole = false;
  };
  size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    const unsigned first = unit(at);
    if (first < 0xD800 || first > 0xDFFF) {
      add(first);
      continue;
    }
    const unsigned second = first <= 0xDBFF && at + 3 < bytes.size() ? unit(at + 2) : 0;
    if (second < 0xDC00 || second > 0xDFFF) {
      broken();
      continue;
    }
    add(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
    at += 2;
  }
  if (at < bytes.size()) broken();
  return wxString(wide);
}

FileText ReadFileText(const std::string& bytes, const wxMBConv* codePage) {
  FileText read;
  read.encoding = TextEncodingOf(bytes, codePage);
  switch (read.encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      read.text = Utf16Text(bytes.substr(2), read.encoding == TextEncoding::Utf16Be, &read.whole);
      break;
    case TextEncoding::Utf8WithMark:
      read.text = TextKeepingBytes(bytes, 3);
      break;
    case TextEncoding::Utf8:
      read.text = TextKeepingBytes(bytes);
      break;
    case TextEncoding::System:
      if (codePage) {
        read.text = CodePageText(bytes, *codePage);
        if (!read.text.empty() || bytes.empty()) break;
        // Neither UTF-8 nor the code page: each byte of UTF-8 that is not one stands for
        // itself, so nothing is lost when the text is saved again.
        read.whole = false;
      }
      read.text = TextKeepingBytes(bytes);
      break;
  }
  return read;
}
