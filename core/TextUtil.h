#pragma once
// Small text helpers shared by every subsystem.

#include <wx/string.h>

#include <string>

/// Upper-cases the ASCII letters a-z only; every other character stays, so Japanese
/// text and file names with odd bytes keep their exact characters.
wxString AsciiUpper(const wxString& text);
/// Lower-cases the ASCII letters A-Z only.
wxString AsciiLower(const wxString& text);

/// The bytes the file system knows a path or name by (the toolkit's file-name
/// conversion, which keeps bytes that are not valid UTF-8).
std::string FileNameBytes(const wxString& text);
/// The inverse of FileNameBytes.
wxString FromFileNameBytes(const std::string& bytes);
