#pragma once
// The texts the add, copy and save commands build from a path or a setting.

#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

/// The file dialog's filters for adding files: first the configured extension
/// ("DVI ファイル(*.dvi)" for dvi), then every file, names without a dot included.
wxString AddFilesWildcard(const wxString& extension);

/// A folder and one of its entries joined by the native separator, with no check: a folder
/// that already ends in a separator (such as the root) gives a doubled one.
wxString FolderEntryPath(const wxString& folder, const wxString& name);

/// Where a copy of `source` goes in `folder`: the file name of the source as SplitRowPath
/// cuts it (Unix rules: after the last "/", a "\" being part of the name; Windows rules:
/// after the last "\", else "/"), joined to the folder like FolderEntryPath. A name
/// without extension keeps its own name.
wxString CopyTargetFor(const wxString& folder, const wxString& source,
                       wxPathFormat format = wxPATH_NATIVE);

/// Natural order of two paths: runs of digits compare by their value ("a2" before "a10",
/// then fewer leading zeros first), everything else character by character, letter case
/// ignored when `ignoreCase` (but deciding between otherwise equal paths).
bool NaturalLess(const wxString& a, const wxString& b, bool ignoreCase);

/// Whether a file a folder add found goes into the list when folder adds take only files of
/// `onlyExtension` (no dot; empty: every file): its extension (RowExtensionOf) is that one,
/// in any letter case.
bool TakesFolderFile(const wxString& path, const wxString& onlyExtension);

/// The files of one folder in the order "名前順に並べ替え" gives them (NaturalLess, letter
/// case ignored where file names ignore it).
void SortFolderFiles(std::vector<wxString>& paths);

/// The folder the save and open-list dialogs start in: `remembered` (the folder of the list
/// last saved or opened) while it is a folder, else `startFolder`.
wxString ListDialogFolder(const wxString& remembered, const wxString& startFolder);

/// What makes two rows the same file: the path with "." and ".." resolved and its links
/// followed, in small letters where file names ignore case (Windows).
wxString PathIdentity(const wxString& path);

/// The log lines for the paths a saved list holds in escaped form (ListFileLine): each
/// named with the line written for it, up to NamedLines::kMaxNamed, then the count of the
/// rest. None when there are none.
std::vector<wxString> EscapedListLines(const std::vector<wxString>& escaped);
