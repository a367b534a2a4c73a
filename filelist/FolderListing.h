#pragma once
// The names of a folder's entries, as the folder adds take them: "ディレクトリ以下を追加"
// every entry that is not a folder (hidden names included, a link counted as what it points
// to), in the order the system lists them; the tree add every entry with its kind and, for
// a folder, what identifies it however it is reached. One implementation per system.

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

/// Calls `visit` with each file's name until it returns false; false when the folder
/// cannot be opened.
bool ListFolderFiles(const wxString& folder, const std::function<bool(const wxString& name)>& visit);

/// One entry of a folder. For a folder (or a link to one), `identity` is the same for every
/// path that reaches it (device and file number); empty when the system does not tell it.
struct FolderEntry {
  wxString name;
  bool folder = false;
  std::string identity;
};

/// Every entry of `folder` but "." and "..", in the system's order. False with the system's
/// reason when the folder cannot be opened.
bool ListFolderEntries(const wxString& folder, std::vector<FolderEntry>* entries, wxString* reason);

/// The identity of the folder `folder` as ListFolderEntries gives it for an entry.
std::string FolderIdentity(const wxString& folder);
