#pragma once
// Kelvane's program constants: names, version, settings file and the defaults of the
// configured command. Every source unit may include this header.

#include <wx/filefn.h>
#include <wx/string.h>

#include "core/Version.h"

inline const wxString kAppName = wxS("Kelvane");
inline const wxString kAppVersion = wxString::FromAscii(KELVANE_VERSION);
inline const wxString kBaseName = wxS("kelvane");
inline const wxString kIniFileName = kBaseName + wxS(".ini");
inline const wxString kVendorName = wxString();
#ifdef __WINDOWS__
inline const wxString kDefaultExec = wxS("C:\\ptex\\bin\\dvipdfm.exe");
#else
// TeX distributions ship dvipdfm on PATH (Debian: texlive-binaries).
inline const wxString kDefaultExec = wxS("dvipdfm");
#endif
inline const wxString kDefaultOption = wxString();
inline const wxString kDefaultExtension = wxS("dvi");
inline const wxString kSelectedDir = wxString(wxS("selected")) + wxFILE_SEP_PATH;
