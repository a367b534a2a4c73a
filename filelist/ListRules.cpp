/*
 * Holds the rules on paths and names that the folder adds and the list commands share, apart from
 * any window. NaturalCompare does the ordering: it walks two names side by side, comparing runs of
 * digits by value and other characters one by one, and NaturalLess turns its result into the
 * strict order that the standard sorts need. PathIdentity reduces a path to a text by which
 * duplicates are found, and EscapedListLines builds the log lines for paths that a saved list
 * holds in escaped form.
 */
#include "filelist/ListRules.h"

#include <wx/filefn.h>

#include <algorithm>

#include "core/FileOps.h"
#include "core/NamedLines.h"
#include "core/TextUtil.h"
#include "filelist/PathRules.h"

wxString AddFilesWildcard(const wxString& extension) {
  // The second filter's pattern is "*": GTK's file chooser takes "*.*" literally and would
  // hide every name without a dot.
  return wxString::Format(L"%s ファイル(*.%s)|*.%s", AsciiUpper(extension), extension, extension) +
         L"|全てのファイル(*.*)|*";
}

wxString FolderEntryPath(const wxString& folder, const wxString& name) {
  return folder + wxFILE_SEP_PATH + name;
}

// With "/" as separator, "/in/a.jpg" copied to "/out" gives "/out/a.jpg"; a source that
// SplitRowPath cannot split is appended whole.
wxString CopyTargetFor(const wxString& folder, const wxString& source, wxPathFormat format) {
  const std::optional<RowPathParts> parts = SplitRowPath(source, format);
  return FolderEntryPath(folder, parts ? parts->name : source);
}

bool TakesFolderFile(const wxString& path, const wxString& onlyExtension) {
  return onlyExtension.empty() || RowExtensionOf(path).IsSameAs(onlyExtension, false);
}

// A remembered folder that is empty or no longer exists gives way to the start folder.
wxString ListDialogFolder(const wxString& remembered, const wxString& startFolder) {
  return !remembered.empty() && wxDirExists(remembered) ? remembered : startFolder;
}

void SortFolderFiles(std::vector<wxString>& paths) {
  const bool ignoreCase = !wxFileName::IsCaseSensitive();
  std::stable_sort(paths.begin(), paths.end(), [ignoreCase](const wxString& a, const wxString& b) {
    return NaturalLess(a, b, ignoreCase);
  });
}

namespace {
bool IsDigit(wxUniChar c) { return c >= wxS('0') && c <= wxS('9'); }

// -1, 0 or 1 as a sorts before, with or after b.
int NaturalCompare(const wxString& a, const wxString& b, bool ignoreCase) {
  size_t i = 0, j = 0;
  while (i < a.length() && j < b.length()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      size_t ei = i, ej = j;
      while (ei < a.length() && IsDigit(a[ei])) ++ei;
      while (ej < b.length() && IsDigit(b[ej])) ++ej;
      // Values compare by their significant digits: more digits, a larger value.
      size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == wxS('0')) ++si;
      while (sj + 1 < ej && b[sj] == wxS('0')) ++sj;
      // Leading zeros are skipped but a run's last digit is kept, so "000" counts as one digit. No
      // number is built, so runs of any length compare without overflow: "file10" has two
      // significant digits against one in "file9" and sorts after it.
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (size_t k = 0; k < ei - si; ++k)
        if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
      // Equal values with different zero padding are decided here, without a look at the rest of
      // the names: "2b" sorts before "02a".
      if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;  // "2" before "02"
      i = ei;
      j = ej;
      continue;
    }
    wxUniChar ca = a[i], cb = b[j];
    if (ignoreCase) {
      ca = wxTolower(ca);
      cb = wxTolower(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // One name ran out while everything before matched, so the shorter one sorts first: "a" before
  // "a1".
  if (i < a.length() || j < b.length()) return i < a.length() ? 1 : -1;
  return 0;
}
}  // namespace

bool NaturalLess(const wxString& a, const wxString& b, bool ignoreCase) {
  const int order = NaturalCompare(a, b, ignoreCase);
  if (order != 0) return order < 0;
  return ignoreCase && a < b;  // a fixed order for paths that differ in case only
}

wxString PathIdentity(const wxString& path) {
  wxFileName name(path);
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  const wxString resolved = ResolveLinks(name.GetFullPath());
  return wxFileName::IsCaseSensitive() ? resolved : resolved.Lower();
}

std::vector<wxString> EscapedListLines(const std::vector<wxString>& escaped) {
  NamedLines lines(L"ほかに %zu 個のパスも * で始まる行に書きました．");
  for (const wxString& path : escaped)
    lines.Add([&] {
      // The line as the list holds it; the name with its line ends shown as \n and \r.
      wxString line(kEscapedListLine), shown;
      for (const wxUniChar c : path) {
        // The percent sign is escaped as well, so a name that really contains "%0A" is written as
        // "%250A" and stays distinct from a line end.
        line += c == '\n'   ? wxString(wxS("%0A"))
                : c == '\r' ? wxString(wxS("%0D"))
                : c == '%'  ? wxString(wxS("%25"))
                            : wxString(c);
        shown += c == '\n' ? wxString(wxS("\\n")) : c == '\r' ? wxString(wxS("\\r")) : wxString(c);
      }
      const bool lineEnd = path.find_first_of(wxS("\n\r")) != wxString::npos;
      return wxString::Format(lineEnd ? L"%s は名前に改行を含むので，リストに %s と書きました．"
                                        L"（ファイルリストを開くと元の名前に戻ります）"
                                      : L"%s は * で始まるので，リストに %s と書きました．"
                                        L"（ファイルリストを開くと元の名前に戻ります）",
                              shown, line);
    });
  return lines.Lines();
}
