#include <wx/filename.h>
#include <wx/msw/wrapwin.h>
#include <wx/strconv.h>

#include <string>

#include "exec/CodePageName.h"
#include "exec/RowPlan.h"

namespace {
// The code page holds every character of `text` (the toolkit's conversion fails rather than
// put a "?" or a look-alike in).
bool FitsCodePage(const wxString& text) { return text.mb_str(wxConvLocal).length() > 0; }
}  // namespace

std::optional<wxString> NameInCodePage(const wxString& folder, const wxString& name) {
  if (FitsCodePage(name)) return name;
  const std::wstring full = InFolder(folder, name).ToStdWstring();
  const DWORD size = GetShortPathNameW(full.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring buffer(size, L'\0');
  const DWORD length = GetShortPathNameW(full.c_str(), &buffer[0], size);
  if (length == 0 || length >= size) return std::nullopt;
  buffer.resize(length);
  const wxString shortName = wxFileName(wxString(buffer)).GetFullName();
  if (shortName.empty() || shortName == name || !FitsCodePage(shortName)) return std::nullopt;
  return shortName;
}
