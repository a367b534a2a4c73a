#pragma once
// Small text helpers shared by every subsystem.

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
/// The paths of a saved list: TextFileLines, each line that starts with kEscapedListLine
/// read back from its escaped form ("%" and two hexadecimal digits stand for that byte; a
/// "%" without them stays itself).
std::vector<wxString> ListFileLines(const std::string& bytes);
