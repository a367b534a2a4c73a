#pragma once
// Saving a file the way desktop programs save: a failure never leaves a half-written file
// behind, and a link, the owner and the mode of the saved file stay what they were.

#include <wx/string.h>

#include <optional>
#include <string>

/// Makes `bytes` the contents of the file `path` names. Where `path` is a symbolic link of
/// the user's own, the file it points to is saved and the link stays; a link of another
/// user (ForeignLinkOn) is refused and nothing is written. Normally a new file is written beside the
/// target, given the target's mode (and owner where allowed) and renamed over it once it
/// is complete and flushed; a failure leaves the old file as it was and no temporary file.
/// Where that cannot be done without changing the file's identity (it has other hard links,
/// its owner cannot be kept, or the folder may not be written but the file may), the file
/// is rewritten in place, with room for the new bytes claimed first. A file without write
/// permission, and anything that is not a regular file, is left alone. Gives nothing on
/// success, else the system's reason.
std::optional<wxString> SaveFileSafely(const wxString& path, const std::string& bytes);

/// SaveFileSafely that logs a failure as an error naming `path` and the reason; true on
/// success.
bool ReplaceFileContents(const wxString& path, const std::string& bytes);
