// The folder's entries on Windows, through the toolkit's listing.
#include <windows.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <string>

#include "filelist/FolderListing.h"
#include "filelist/ListRules.h"

bool ListFolderFiles(const wxString& folder, const std::function<bool(const wxString& name)>& visit) {
  wxDir dir(folder);
  if (!dir.IsOpened()) return false;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
    if (!visit(name)) break;
  return true;
}

bool ListFolderEntries(const wxString& folder, std::vector<FolderEntry>* entries, wxString* reason) {
  wxLogNull quiet;  // the reason goes to the caller's line, not to a second one
  wxDir dir(folder);
  if (!dir.IsOpened()) {
    *reason = wxSysErrorMsgStr();
    return false;
  }
  wxString name;
  for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name)) {
    FolderEntry found;
    found.name = name;
    const wxString path = FolderEntryPath(folder, name);
    found.folder = wxDirExists(path);
    if (found.folder) found.identity = FolderIdentity(path);
    entries->push_back(std::move(found));
  }
  return true;
}

std::string FolderIdentity(const wxString& folder) {
  // A junction or link leads to the folder itself: its volume and file index say which.
  HANDLE handle = CreateFileW(folder.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::string();
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return std::string();
  return std::to_string(info.dwVolumeSerialNumber) + ':' + std::to_string(info.nFileIndexHigh) +
         ':' + std::to_string(info.nFileIndexLow);
}
