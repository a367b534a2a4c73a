#pragma once
// The names of a folder's files, as "ディレクトリ以下を追加" takes them: everything in it that
// is not a folder (hidden names included, a link counted as what it points to), in the
// order the system lists them. One implementation per system.

#include <wx/string.h>

#include <functional>

/// Calls `visit` with each file's name until it returns false; false when the folder
/// cannot be opened.
bool ListFolderFiles(const wxString& folder, const std::function<bool(const wxString& name)>& visit);
