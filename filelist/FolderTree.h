#pragma once
// "サブフォルダも含めて追加" without the window: every file under a folder, depth first.

#include <wx/string.h>

#include <functional>

/// Calls `file` with the path of every file under `root`, depth first: each folder's
/// entries in natural name order (letter case ignored on Windows), a subfolder's files
/// where the subfolder stands. A folder reached a second time (a link back up the tree, or
/// a second link to one folder) is not entered again. A folder that cannot be opened goes
/// to `unreadable` with the system's reason and the walk goes on. Returns false when `file`
/// returned false, or `stopped` (asked before each folder is opened) returned true, which
/// ends the walk: a tree of empty folders ends on a stop as soon as one of files does.
bool WalkFolderTree(const wxString& root, const std::function<bool(const wxString& path)>& file,
                    const std::function<void(const wxString& folder, const wxString& reason)>& unreadable,
                    const std::function<bool()>& stopped = {});
