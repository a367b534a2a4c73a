#pragma once
// Where a command's outputs go: the output folder made when a row's turn comes, and the
// check, before a run starts, that no output would overwrite a listed file or another
// row's output.

#include <wx/string.h>

#include <optional>
#include <vector>

#include "settings/ExecSettings.h"

/// Makes the folder `path` (absolute) with any parents it lacks. Returns the system's
/// reason when it cannot be made (or a file of that name is in the way), else nothing;
/// `made` tells whether anything was made.
std::optional<wxString> MakeOutputFolder(const wxString& path, bool* made);

/// A listed file as the clash check sees it.
struct ListedFile {
  wxString path;       ///< as listed (absolute)
  wxString extension;  ///< small letters
};

/// The output path of the listed file `path` under `settings`, absolute and with "." and
/// ".." taken out (on Windows in small letters): what two rows are compared by. Empty when
/// the command names no output (no output extension and no output folder).
wxString OutputKeyFor(const ExecSettings& settings, const wxString& path);

/// For a run of `settings` over the rows `run` (indexes into `listed`; null: every row) of
/// those of the command's extension, one line for each output that is a listed file (any
/// row, run or not) or the output of an earlier row of the run, naming both rows by their
/// number in the list (from 1) and path. Empty when nothing clashes.
std::vector<wxString> OutputClashes(const std::vector<ListedFile>& listed,
                                    const std::vector<long>* run, const ExecSettings& settings);
