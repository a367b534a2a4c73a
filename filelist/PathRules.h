#pragma once
// How Kelvane reads a row path: its extension, its folder and file name, and the names of
// the files made from it.

#include <wx/filename.h>
#include <wx/string.h>

#include <optional>

/// The extension as column 1 shows it: the text after the last "." of the file name (the
/// part after the last separator), upper-cased (ASCII); empty when the name has no ".".
wxString RowExtensionOf(const wxString& path, wxPathFormat format = wxPATH_NATIVE);

struct RowPathParts {
  wxString folder;
  wxString name;
};

/// Splits a row path into folder and file name. Windows rules cut at the last "\", else
/// the last "/"; Unix rules at the last "/", and a file right under "/" has the folder
/// "/". No separator at all gives nothing.
std::optional<RowPathParts> SplitRowPath(const wxString& path, wxPathFormat format = wxPATH_NATIVE);

/// The file name up to its last "." (a name without "." stays whole).
wxString StemOf(const wxString& fileName);

/// The output file name: StemOf(fileName), ".", extension.
wxString OutputNameFor(const wxString& fileName, const wxString& extension);

/// A path as the shell would open it from `folder`: an absolute path as it is, a relative
/// one after `folder` and a separator. Nothing is rewritten: "a/../b" stays (a link "a" may
/// lead elsewhere than "."), and "~" is a file name here, not the home folder.
wxString AbsoluteAsGiven(const wxString& path, const wxString& folder,
                         wxPathFormat format = wxPATH_NATIVE);
