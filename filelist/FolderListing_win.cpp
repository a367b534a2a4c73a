// The folder's files on Windows, through the toolkit's listing.
#include <wx/dir.h>

#include "filelist/FolderListing.h"

bool ListFolderFiles(const wxString& folder, const std::function<bool(const wxString& name)>& visit) {
  wxDir dir(folder);
  if (!dir.IsOpened()) return false;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
    if (!visit(name)) break;
  return true;
}
