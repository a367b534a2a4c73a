// The folder's files on POSIX systems: readdir tells the kind of most entries itself, so
// only links and entries of unknown kind cost a stat.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/FileOps.h"
#include "core/TextUtil.h"
#include "filelist/FolderListing.h"

// On a failed open the function returns at once, so errno is still the one opendir set;
// FolderAddSession reads it to log the reason.
bool ListFolderFiles(const wxString& folder, const std::function<bool(const wxString& name)>& visit) {
  const std::string path = FileNameBytes(folder);
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + '/';
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    bool folderEntry = entry->d_type == DT_DIR;
    // stat follows links, so a link to a folder is skipped like a folder. A dangling link makes
    // stat fail and is therefore visited as a file.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      folderEntry = stat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (folderEntry) continue;
    // A visitor that returns false only ends the listing early: the directory is still closed and
    // the result stays true, since false means that the folder could not be opened.
    if (!visit(FromFileNameBytes(name))) break;
  }
  closedir(dir);
  return true;
}

namespace {
// Inode numbers repeat across devices, so both are needed: device 5 and inode 12 give "5:12".
std::string IdentityOf(const struct stat& st) {
  return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ':' +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
}
}  // namespace

bool ListFolderEntries(const wxString& folder, std::vector<FolderEntry>* entries, wxString* reason) {
  const std::string path = FileNameBytes(folder);
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    *reason = SystemReason(errno);
    return false;
  }
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + '/';
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    FolderEntry found;
    found.name = FromFileNameBytes(name);
    // Unlike in ListFolderFiles, plain directories are statted too, because the identity needs the
    // device number, which readdir does not give.
    if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      if (stat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        found.folder = true;
        found.identity = IdentityOf(st);
      }
    }
    entries->push_back(std::move(found));
  }
  closedir(dir);
  return true;
}

std::string FolderIdentity(const wxString& folder) {
  struct stat st;
  if (stat(FileNameBytes(folder).c_str(), &st) != 0) return std::string();
  return IdentityOf(st);
}
