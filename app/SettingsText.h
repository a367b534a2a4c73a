#pragma once
// The settings file's bytes and its text, in the encoding of the platform's editors.

#include <wx/string.h>

#include <string>

/// The text of the settings file's bytes, in the encoding ReadFileText finds (a UTF-16 or
/// UTF-8 byte-order mark; else Linux: UTF-8, where a byte that is not valid UTF-8 (a value
/// edited in another encoding) stands for itself; Windows: UTF-8 or the system's code page,
/// CP932 on Japanese Windows, which Notepad calls "ANSI", as TextEncodingOf decides; bytes
/// that are neither are read as on Linux). `whole` (when given) is false when some of the
/// file could not be read as text.
wxString SettingsTextFromBytes(const std::string& bytes, bool* whole = nullptr);

/// The bytes to save `text` as, which SettingsTextFromBytes reads back as `text`. Linux:
/// UTF-8, with the bytes that were read as themselves written back as they were. Windows:
/// the system's code page when it holds every character, else UTF-8 behind a byte-order
/// mark, which Notepad and Kelvane both read.
std::string SettingsBytesFromText(const wxString& text);
