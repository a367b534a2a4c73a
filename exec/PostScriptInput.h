#pragma once
// PostScript input to the built-in conversions. A system's ImageMagick may be forbidden to
// read PostScript by its security policy (Debian's is, for PS, EPS and PDF); Kelvane then
// leaves the policy as it is and has Ghostscript, which reads PostScript in its own safe
// mode (-dSAFER), do the conversion instead.

#include <wx/string.h>

#include <string>

#include "exec/CommandLine.h"

/// The ImageMagick coder that reads a file of `extension` (any case) when the file is
/// PostScript or PDF ("PS", "EPS", "PDF"); empty for any other file.
wxString PostScriptCoder(const wxString& extension);

/// Whether the policy as `convert -list policy` prints it (`listed`) lets ImageMagick read
/// files of `coder`: the coder rules apply in their order, the last one whose pattern
/// (with "*", "?" and "{A,B}") matches deciding; rights without "Read" forbid. An EPS file
/// is read through the PS coder as well, so both must be allowed. No rule: allowed.
bool PolicyLetsRead(const std::string& listed, const wxString& coder);

/// Ghostscript rendering one EPS file as a PNG picture of `dpi` dots per inch, cropped to
/// its bounding box, on white: `gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop
/// -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -r<dpi> -sOutputFile=<output> -f <file>`. The
/// file name is passed as a file ("./" in front of a name that starts with "-" or "@"), the
/// output name with each "%" doubled (Ghostscript reads "%d" there as a page number).
CommandLine GhostscriptPngCommandFor(const wxString& tool, const wxString& fileName,
                                     const wxString& outputName, int dpi);
/// Ghostscript writing one PostScript or PDF file as level-2 EPS (its device eps2write),
/// the names passed as for GhostscriptPngCommandFor.
CommandLine GhostscriptEpsCommandFor(const wxString& tool, const wxString& fileName,
                                     const wxString& outputName);

/// What ImageMagick's `convert` at `tool` says of its policy (`convert -list policy`), asked
/// once: on POSIX systems, where the system's policy may forbid PostScript. On Windows
/// nothing is asked (empty: everything allowed), and ImageMagick converts as it is.
std::string ConvertPolicyListing(const wxString& tool);

/// The log line of a run whose PostScript input neither ImageMagick (its policy) nor
/// Ghostscript (not found) can read: why, and what to do.
wxString PostScriptRefusedMessage();
