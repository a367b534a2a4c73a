#pragma once
// Kelvane's program constants: names, version and settings file. Every source unit may include this
// header.

#include <wx/filefn.h>
#include <wx/string.h>

#include "core/Version.h"

inline const wxString kAppName = wxS("Kelvane");
inline const wxString kAppVersion = wxString::FromAscii(KELVANE_VERSION);
inline const wxString kBaseName = wxS("kelvane");
inline const wxString kIniFileName = kBaseName + wxS(".ini");
inline const wxString kVendorName = wxString();

/// Whether command lines follow Windows's rules (the C run time's splitting and quoting, where
/// a backslash is a path character, special only before a quote) instead of the shell's.
#ifdef __WINDOWS__
inline constexpr bool kWindowsRules = true;
#else
inline constexpr bool kWindowsRules = false;
#endif
