/*
 * Cuts row paths and file names as plain text, without looking at the disk. The format argument
 * chooses between Windows and Unix separators, so either set of rules can be applied on either
 * system.
 */
#include "filelist/PathRules.h"

#include "core/TextUtil.h"

namespace {
bool IsWindows(wxPathFormat format) { return wxFileName::GetFormat(format) == wxPATH_DOS; }

// Index of the last separator under the given rules, or wxString::npos.
size_t LastSeparator(const wxString& path, wxPathFormat format) {
  if (IsWindows(format)) {
    const size_t backslash = path.rfind('\\');
    return backslash != wxString::npos ? backslash : path.rfind('/');
  }
  return path.rfind('/');
}
}  // namespace

wxString RowExtensionOf(const wxString& path, wxPathFormat format) {
  // Under Windows rules either separator ends the folder here, while LastSeparator prefers the
  // backslash: for "C:\a.b/c" the name is "c", which has no extension.
  const size_t sep = path.find_last_of(IsWindows(format) ? wxS("\\/") : wxS("/"));
  const wxString name = sep == wxString::npos ? path : path.substr(sep + 1);
  const size_t dot = name.rfind('.');
  if (dot == wxString::npos) return wxString();
  // ".dvi" gives "DVI"; "a." gives an empty text, just as a name without a dot does.
  return AsciiUpper(name.substr(dot + 1));
}

std::optional<RowPathParts> SplitRowPath(const wxString& path, wxPathFormat format) {
  const size_t sep = LastSeparator(path, format);
  if (sep == wxString::npos) return std::nullopt;
  RowPathParts parts{path.substr(0, sep), path.substr(sep + 1)};
  if (parts.folder.empty() && !IsWindows(format)) parts.folder = wxS("/");
  return parts;
}

// Only the last extension goes: "a.tar.gz" gives "a.tar", and ".dvi" gives an empty stem.
wxString StemOf(const wxString& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == wxString::npos ? fileName : fileName.substr(0, dot);
}

wxString OutputNameFor(const wxString& fileName, const wxString& extension) {
  return StemOf(fileName) + wxS(".") + extension;
}

wxString AbsoluteAsGiven(const wxString& path, const wxString& folder, wxPathFormat format) {
  // The toolkit takes "~/…" for an absolute path on Unix (the home folder): only "/" is.
  const bool absolute = wxFileName::GetFormat(format) == wxPATH_UNIX
                            ? path.StartsWith(wxS("/"))
                            : wxFileName(path, format).IsAbsolute(format);
  // An empty path stays empty instead of turning into the folder itself.
  if (path.empty() || absolute) return path;
  const wxString sep = wxFileName::GetPathSeparator(format);
  // A folder that already ends in the separator gets no second one: "/" and "a" give "/a".
  return folder.EndsWith(sep) ? folder + path : folder + sep + path;
}
