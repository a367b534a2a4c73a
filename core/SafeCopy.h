#pragma once
// Copying one file into a folder so that a failure never costs the file already there.

#include <wx/string.h>

#include <functional>

enum class CopyOutcome {
  kCopied,
  kNotRegular,      ///< the source is a folder, FIFO, device or socket: nothing was opened
  kSameFile,        ///< the target already is the source
  kWriteProtected,  ///< the target exists and may not be written: it stays
  kFailed,          ///< the system refused (see the reason); an old target stays as it was
  kStopped,         ///< a stop was asked for meanwhile; an old target stays as it was
};

struct CopyResult {
  CopyOutcome outcome;
  wxString reason;  ///< the system's reason, for kFailed
};

/// Copies the regular file `source` to `target` (the file a symlink there points to): the
/// bytes go to a new file beside the target, with the source's permission bits, which is
/// renamed over the target only when complete; on any failure it is removed.
/// `stop` is asked between pieces of at most 256 KiB: once it says so, the copy ends
/// with nothing written.
CopyResult CopyFileSafely(const wxString& source, const wxString& target,
                          const std::function<bool()>& stop);
