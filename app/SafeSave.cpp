#include "app/SafeSave.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <filesystem>

#include "app/TextUtil.h"

namespace {
// A hidden name of our own in the target's folder, so the final rename stays within one
// file system. The file is created exclusively: nothing that already exists is reused.
bool CreateTemporaryNextTo(const wxString& path, wxFile& file, wxString& tempPath) {
  wxFileName name(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name.SetFullName(wxString::Format(wxS(".kelvane-%lu-%d.tmp"), wxGetProcessId(), attempt));
    tempPath = name.GetFullPath();
    if (wxFileName::Exists(tempPath, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)) continue;
    return file.Create(tempPath, false, wxS_DEFAULT);
  }
  return false;
}

// A write cut short is retried for the rest, so that a real failure (a full disk) comes
// back as an error that the toolkit reports with its reason.
bool WriteAll(wxFile& file, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const size_t n = file.Write(bytes.data() + done, bytes.size() - done);
    if (n == 0) return false;
    done += n;
  }
  return true;
}

namespace fs = std::filesystem;

// The standard library's name for a file: its UTF-16 name on Windows (narrow names are the
// ANSI code page there), its bytes elsewhere.
#ifdef __WINDOWS__
fs::path NativePath(const wxString& path) { return fs::path(path.ToStdWstring()); }
#else
fs::path NativePath(const wxString& path) { return fs::path(FileNameBytes(path)); }
#endif

// Gives the new file the mode of the one it replaces, as rewriting it in place would.
void KeepPermissions(const wxString& from, const wxString& to) {
  std::error_code ec;
  const fs::file_status old = fs::status(NativePath(from), ec);
  if (ec || !fs::is_regular_file(old)) return;
  fs::permissions(NativePath(to), old.permissions(), ec);
}

// Puts the new file in the old one's place in one step. The C library's rename refuses an
// existing target on Windows; the standard library's replaces it there too.
bool RenameOver(const wxString& from, const wxString& to) {
  std::error_code ec;
  fs::rename(NativePath(from), NativePath(to), ec);
  return !ec;
}
}  // namespace

bool ReplaceFileContents(const wxString& path, const std::string& bytes) {
  // A file the user may not write stays, as it would if it were written in place.
  if (wxFileExists(path) && !wxFileName::IsFileWritable(path)) {
    wxLogError(L"%s に書き込む権限がありません．", path);
    return false;
  }
  wxFile file;
  wxString tempPath;
  if (!CreateTemporaryNextTo(path, file, tempPath)) return false;  // the toolkit said why

  bool ok = WriteAll(file, bytes);
  ok = file.Close() && ok;
  if (ok) {
    KeepPermissions(path, tempPath);
    ok = RenameOver(tempPath, path);
    if (!ok) wxLogSysError("%s", wxString::Format(wxS("Can't replace '%s'"), path));
  }
  if (!ok) wxRemoveFile(tempPath);
  return ok;
}
