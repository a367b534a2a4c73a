/*
 * Hands the name back unchanged, so the result always holds one.
 */
#include "exec/CodePageName.h"

std::optional<wxString> NameInCodePage(const wxString&, const wxString& name) { return name; }
