#pragma once
// The names a program that reads its command line in the system's code page can be given.

#include <wx/string.h>

#include <optional>

/// The name under which a program that reads its command line in the system's code page
/// (an ANSI program on Windows, such as jpeg2ps) can open `name` in `folder`: the name
/// itself when the code page holds it, else its short (8.3) name when the volume keeps one
/// that the code page holds; nothing when there is neither. Elsewhere every name is given
/// as it is.
std::optional<wxString> NameInCodePage(const wxString& folder, const wxString& name);
