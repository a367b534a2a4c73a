#pragma once
// The system's own messages with their inserts filled: Windows writes "%1" in a message
// where the caller is to put a name ("%1 は有効な Win32 アプリケーションではありません。").

#include <wx/string.h>

#include <vector>

/// `message` in FormatMessage's insert syntax with the inserts put in: "%1".."%99", each
/// with or without a printf format ("%1!s!"), by inserts[n - 1] (left out when there are
/// fewer); "%%" as "%", "%n" as a line end, "%r" as a carriage return, "%t" as a tab, "%0"
/// as the end, "%." and "%!" as "." and "!"; any other "%" stays.
wxString FillMessageInserts(const wxString& message, const std::vector<wxString>& inserts);

/// Windows only: the system's text for a Windows error code in the user's language, its
/// inserts filled from `inserts`, without the line end it comes with; "error N" when the
/// system has none.
wxString WindowsErrorText(unsigned long code, const std::vector<wxString>& inserts = {});
