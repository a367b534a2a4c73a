#pragma once
// The copy command's work on the rows: every listed file copied into one folder.

#include <wx/string.h>

#include <functional>

#include "filelist/FileRows.h"

/// Copies every row's file into `folder` (see CopyFileSafely), writing the target into the
/// filter text of each row that was copied and giving `log` the reason any other row was
/// not. A second row that would land on a file this call already copied is skipped. Gives
/// the count copied.
int CopyRowsTo(FileRows& rows, const wxString& folder,
               const std::function<void(const wxString&)>& log);
