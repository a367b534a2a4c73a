#pragma once
// The settings file's bytes and its text, in the encoding of the platform's editors.

#include <wx/string.h>

#include <string>

/// The text of the settings file's bytes. Linux: UTF-8, where a byte that is not valid
/// UTF-8 (a value edited in another encoding) stands for itself and a leading byte-order
/// mark is skipped. Windows: UTF-8 when the file starts with a byte-order mark or is valid
/// UTF-8, else the system's code page (CP932 on Japanese Windows), which Notepad calls
/// "ANSI"; bytes that are neither are read as on Linux.
wxString SettingsTextFromBytes(const std::string& bytes);

/// The bytes to save `text` as, which SettingsTextFromBytes reads back as `text`. Linux:
/// UTF-8, with the bytes that were read as themselves written back as they were. Windows:
/// the system's code page when it holds every character, else UTF-8 behind a byte-order
/// mark, which Notepad and Kelvane both read.
std::string SettingsBytesFromText(const wxString& text);
