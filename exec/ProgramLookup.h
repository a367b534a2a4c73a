#pragma once
// Whether a command's program is there to run: for the marks of the command list.

#include <wx/string.h>

#include "settings/ExecSettings.h"

/// Whether the program of `settings` is found: `exec` as a whole names an existing file, or
/// its first argument (split as a run splits it) names an executable file: a path (one
/// that is not absolute taken from `startFolder`), or a bare name found by FindTool in
/// `startFolder` or on `searchPath` (on Windows with or without its ".exe").
bool ProgramFound(const ExecSettings& settings, const wxString& startFolder,
                  const wxString& searchPath);
