#pragma once
// Scratch folders and small file helpers for Kelvane's tests.

#include <wx/string.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

/// A fresh folder under the system's temporary folder, removed with everything in it when
/// the object goes away. With `enter`, it is the working folder meanwhile.
class ScratchDir {
 public:
  explicit ScratchDir(bool enter = false);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const wxString& Path() const { return m_path; }
  /// Path() joined with a relative name by the native separator.
  wxString operator/(const wxString& name) const;

 private:
  wxString m_path;
  wxString m_previousCwd;
};

/// Writes bytes to a file (created or replaced); true on success.
bool WriteBytes(const wxString& path, const std::string& bytes);
/// The names in a folder, hidden ones and subfolders included (a leftover temporary file
/// shows here); empty when the folder is not there.
std::set<wxString> Entries(const wxString& folder);
/// The whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const wxString& path);
/// The fields of bytes that end each with a NUL byte (what tests/tools/record-args writes);
/// an unended last field is left out.
std::vector<std::string> NulFields(const std::string& bytes);
/// A stand-in tool shipped with the tests (tests/tools/NAME; on Windows NAME.exe built from
/// tests/tools/win/NAME.c).
wxString TestTool(const wxString& name);

#ifndef __WINDOWS__
/// Runs `body` in a child process as the unprivileged user 65534 (nobody) and gives what it
/// returned; nothing when this process cannot become that user (it is not root). Tests run
/// as root, who may write anywhere: permission cases need an ordinary user.
std::optional<bool> AsUnprivilegedUser(const std::function<bool()>& body);

/// A small tmpfs (`size` as mount takes it, "64k") mounted on an existing folder, unmounted
/// when the object goes away; ok() is false where mounting is not allowed (not root).
class SmallTmpfs {
 public:
  explicit SmallTmpfs(const wxString& folder, const char* size = "64k");
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool ok() const { return m_ok; }

 private:
  std::string m_folder;
  bool m_ok = false;
};
#endif
