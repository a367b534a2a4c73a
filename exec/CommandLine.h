#pragma once
// The command lines Kelvane runs: the argument list a program receives, built from the
// user's own texts (split as a command line is) and from file names (passed literally,
// byte for byte), and the line shown in the log, which a shell would run the same way.

#include <wx/string.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/ExecSettings.h"

/// One program to run: its arguments as the bytes the program receives, and the line the
/// log shows for it.
struct CommandLine {
  std::vector<std::string> argv;
  wxString shown;
};

/// Splits a text the user typed into arguments as a Unix command line is split (blanks
/// separate, quotes group, a backslash escapes), without any shell. On Windows by the C
/// run time's rules instead (WindowsSplit), where a backslash is a path character.
std::vector<std::string> SplitUserText(const wxString& text);

/// A file name as it must start an argument: one that starts with "-" gets "./" (on
/// Windows ".\") in front, so that the program never takes it for an option.
wxString NameArgument(const wxString& name);

/// The name as a shell reads it back: unchanged where nothing in it is special, else
/// quoted ('…', or $'…' for bytes that are not valid text). On Windows quoted as in the
/// command line the program is started with (WindowsQuoted).
wxString ShellQuoted(const wxString& name);

/// The log line for a run whose `exec` is empty or only blanks (nothing is then run), or
/// nothing when a program is configured.
std::optional<wxString> MissingProgramMessage(const ExecSettings& settings);

/// The configured command for one file. When `exec` as a whole names an existing file, it
/// is the program, blanks and all; otherwise it is split like the options. The file
/// name and the output name are literal. With an output extension the output name
/// follows the file name at once, after the output pipe text, as the shell would glue
/// them.
CommandLine RunCommandFor(const ExecSettings& settings, const wxString& fileName);

/// jpeg2ps over one file: the tool, then the file name.
CommandLine Jpeg2psCommandFor(const wxString& tool, const wxString& fileName);

/// convert over one file: the tool, the options (split), the file name, and
/// "FORMAT:output name" (one argument).
CommandLine ConvertCommandFor(const wxString& tool, const wxString& options,
                              const wxString& fileName, const wxString& format,
                              const wxString& outputName);

/// Where a built-in tool is: an executable `name` in the start-up folder first, else the
/// first executable `name` on PATH; the bare name when there is none (starting it then
/// fails and says so).
wxString FindTool(const wxString& startFolder, const wxString& name, const wxString& searchPath);
