#pragma once
// Which encoding a text file a person hands Kelvane is in (kelvane.ini, a list to open), as
// Notepad and the common tools write them: UTF-16 or UTF-8 behind a byte-order mark, UTF-8
// without one, or the system's own encoding.

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

enum class TextEncoding {
  System,        ///< the code page given (Windows: the ANSI code page); without one, UTF-8
  Utf8,          ///< UTF-8 without a byte-order mark
  Utf8WithMark,  ///< EF BB BF, then UTF-8
  Utf16Le,       ///< FF FE, then UTF-16 little-endian (Notepad's "UTF-16 LE", "Unicode")
  Utf16Be,       ///< FE FF, then UTF-16 big-endian
};

/// The system's code page for text files of other programs: the ANSI code page on Windows
/// (CP932 on Japanese Windows); none (nullptr) on Linux, whose text is UTF-8.
const wxMBConv* SystemCodePage();

/// The encoding of a file's `bytes`: a byte-order mark decides; without one the bytes are
/// UTF-8 only when they are valid UTF-8 holding more than ASCII and either `codePage`
/// cannot read them, or its reading is one nobody types: the UTF-8 text holds a character
/// of three or four bytes (kana, kanji, Hangul, emoji: in a double-byte code page those
/// bytes read as a rare kanji followed by half-width kana), or the code page has one
/// character per byte (there every UTF-8 sequence reads as two to four accented letters,
/// "Ã©"). So CP932's "ﾏｷ" (CF B7, also UTF-8 "Ϸ") stays the code page's. Else System;
/// always System when `codePage` is null (UTF-8 is then the system's own).
TextEncoding TextEncodingOf(const std::string& bytes, const wxMBConv* codePage);

/// A file's text: `bytes` read in `encoding` (the byte-order mark left out). A byte that is
/// not valid UTF-8 in UTF-8 text stands for itself (TextKeepingBytes), so it is written
/// back as it was. `whole` is false when some of it could not be read: bytes that neither
/// UTF-8 nor the code page reads (then read as UTF-8 is), a UTF-16 surrogate without its
/// pair or a last odd byte (each then U+FFFD). With a null `codePage`, System is UTF-8.
struct FileText {
  wxString text;
  TextEncoding encoding = TextEncoding::System;
  bool whole = true;
};
FileText ReadFileText(const std::string& bytes, const wxMBConv* codePage);

/// Reads `bytes` (without a byte-order mark) in UTF-16, little- or big-endian: each
/// surrogate without its pair and a last odd byte become U+FFFD and clear `whole`.
wxString Utf16Text(const std::string& bytes, bool bigEndian, bool* whole = nullptr);
