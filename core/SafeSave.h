#pragma once
// Replacing a file's contents so that a failure never leaves a half-written file behind.

#include <wx/string.h>

#include <string>

/// Writes `bytes` to a new temporary file in the folder of `path` and renames it over
/// `path` only after the write and the close succeeded; an existing file keeps its
/// permissions. On any failure the temporary is removed, the old file stays as it was,
/// the reason is logged and false is returned. A file the user may not write is left as it
/// is (false).
bool ReplaceFileContents(const wxString& path, const std::string& bytes);
