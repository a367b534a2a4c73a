// The folder's files on POSIX systems: readdir tells the kind of most entries itself, so
// only links and entries of unknown kind cost a stat.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/TextUtil.h"
#include "filelist/FolderListing.h"

bool ListFolderFiles(const wxString& folder, const std::function<bool(const wxString& name)>& visit) {
  const std::string path = FileNameBytes(folder);
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + '/';
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    bool folderEntry = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      folderEntry = stat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (folderEntry) continue;
    if (!visit(FromFileNameBytes(name))) break;
  }
  closedir(dir);
  return true;
}
