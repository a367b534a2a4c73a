#pragma once
// Small text helpers shared by every subsystem.

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>
#include <vector>

/// Upper-cases the ASCII letters a-z only; every other character stays, so Japanese
/// text and file names with odd bytes keep their exact characters.
wxString AsciiUpper(const wxString& text);
/// Lower-cases the ASCII letters A-Z only.
wxString AsciiLower(const wxString& text);

/// The bytes the file system knows a path or name by (the toolkit's file-name
/// conversion, which keeps bytes that are not valid UTF-8). On Windows, whose names are
/// UTF-16, their UTF-8 form.
std::string FileNameBytes(const wxString& text);
/// The inverse of FileNameBytes.
wxString FromFileNameBytes(const std::string& bytes);

/// One line of a text file made for the user's other programs (the saved list): on
/// Windows in the system's ANSI code page (CP932 on Japanese Windows), a character that
/// has no place in it as one "?" (which sets `lossy`), ended by CR LF; elsewhere the
/// file-name bytes, which keep every name, and a LF.
std::string TextFileLine(const wxString& text, bool* lossy = nullptr);
/// The lines of such a file, read back: LF or CR LF ends, empty lines left out; on Windows
/// a line that is no text of the code page is left out too.
std::vector<wxString> TextFileLines(const std::string& bytes);

/// The first character of a saved list's line that holds a path in escaped form. No
/// absolute path starts with it, on any system, so the lists of earlier versions (one path
/// a line, no escapes) read as they did.
constexpr char kEscapedListLine = '*';
/// One path of a saved list: TextFileLine, but a path that a line cannot hold as it is (a
/// line feed or a carriage return in it) or that itself starts with kEscapedListLine is
/// written as kEscapedListLine and the path's bytes with LF as "%0A", CR as "%0D" and "%"
/// as "%25"; `escaped` is then set.
std::string ListFileLine(const wxString& path, bool* lossy = nullptr, bool* escaped = nullptr);
/// One line of a list file as read: its path, or, when the line is no text (bytes neither
/// UTF-8 nor the code page can read, a NUL, a broken UTF-16 surrogate), no path and
/// `unreadable`, the line with each byte that could not be read shown as "\xHH".
struct ListLine {
  wxString path;
  wxString unreadable;
};
/// The lines of a list file (one path a line, LF or CR LF ends, empty lines left out) in the
/// encoding TextEncodingOf finds for the whole file with `codePage` (SystemCodePage() for
/// the user's lists); a line that encoding cannot read is read in the other of UTF-8 and
/// the code page, else it is unreadable. A line that starts with kEscapedListLine is read
/// back from its escaped form ("%" and two hexadecimal digits stand for that byte of the
/// line in its encoding, UTF-8 for a UTF-16 file; a "%" without them stays itself).
std::vector<ListLine> ReadListLines(const std::string& bytes, const wxMBConv* codePage);
/// The paths ReadListLines finds with the system's code page, the unreadable lines left out.
std::vector<wxString> ListFileLines(const std::string& bytes);
