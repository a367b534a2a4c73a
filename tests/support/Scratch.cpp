#include "support/Scratch.h"

#ifndef __WINDOWS__
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <filesystem>

#include "core/TextUtil.h"
#include "support/Platform.h"

ScratchDir::ScratchDir(bool enter) {
  // The unique name is a file's, freed for the folder: another test program (the shards run
  // side by side) may take it meanwhile, and then another name is taken.
  const wxString prefix = wxFileName::GetTempDir() + wxFILE_SEP_PATH + "kelvane-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    m_path = wxFileName::CreateTempFileName(prefix);
    wxRemoveFile(m_path);
    wxLogNull quiet;  // a name taken meanwhile is no error of the test's
    if (wxMkdir(m_path)) break;
  }
  if (enter) {
    m_previousCwd = wxGetCwd();
    wxSetWorkingDirectory(m_path);
  }
}

ScratchDir::~ScratchDir() {
  if (!m_previousCwd.empty()) wxSetWorkingDirectory(m_previousCwd);
  // Make every folder writable again first, in case a test took the rights away.
  namespace fs = std::filesystem;
  const fs::path root = NativePath(m_path);
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(root, ec);
}

wxString ScratchDir::operator/(const wxString& name) const {
  return m_path + wxFILE_SEP_PATH + name;
}

bool WriteBytes(const wxString& path, const std::string& bytes) {
  wxFFile file(path, "wb");
  if (!file.IsOpened()) return false;
  const bool ok = file.Write(bytes.data(), bytes.size()) == bytes.size();
  return file.Close() && ok;
}

std::set<wxString> Entries(const wxString& folder) {
  std::set<wxString> names;
  if (!wxDir::Exists(folder)) return names;
  wxDir dir(folder);
  wxString name;
  for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
    names.insert(name);
  return names;
}

std::string ReadBytes(const wxString& path) {
  wxFFile file(path, "rb");
  if (!file.IsOpened()) return std::string();
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = file.Read(buf, sizeof buf)) > 0) out.append(buf, n);
  return out;
}

#ifdef KELVANE_TEST_TOOLS
wxString TestTool(const wxString& name) { return wxString(KELVANE_TEST_TOOLS) + "/" + name; }
#else
// Windows: the stand-ins are .exe programs built into the folder of the test programs.
wxString TestTool(const wxString& name) {
  return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + name + ".exe";
}
#endif

std::filesystem::path NativePath(const wxString& path) {
  if (kOnWindows) return std::filesystem::path(path.ToStdWstring());
  return std::filesystem::path(FileNameBytes(path));
}

#ifndef __WINDOWS__
std::optional<bool> AsUnprivilegedUser(const std::function<bool()>& body) {
  if (geteuid() != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // Group first: once the user id is gone, the group can no longer be changed.
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0)
      _exit(3);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == 3) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

SmallTmpfs::SmallTmpfs(const wxString& folder, const char* size) : m_folder(FileNameBytes(folder)) {
  const std::string options = std::string("size=") + size;
  m_ok = mount("kelvane-test", m_folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallTmpfs::~SmallTmpfs() {
  if (m_ok) umount2(m_folder.c_str(), MNT_DETACH);
}
#endif

std::vector<std::string> NulFields(const std::string& bytes) {
  std::vector<std::string> fields;
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = bytes.find('\0', start);
    if (end == std::string::npos) break;
    fields.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}
