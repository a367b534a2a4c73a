#pragma once
// Scratch folders and small file helpers for Kelvane's tests.

#include <wx/string.h>

#include <string>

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
/// The whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const wxString& path);
/// A stand-in tool shipped with the tests (tests/tools/NAME; on Windows NAME.exe built from
/// tests/tools/win/NAME.c).
wxString TestTool(const wxString& name);
