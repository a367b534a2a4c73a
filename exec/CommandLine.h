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

/// The log line for a run whose `exec` is empty or only blanks, or whose options use `{o}`
/// when there is neither an output extension nor an output folder (nothing is then run), or
/// nothing when the command can run.
std::optional<wxString> MissingProgramMessage(const ExecSettings& settings);

/// The names the place-holders of a step's options stand for, for one file.
struct PlaceHolderNames {
  wxString name;    ///< the file name in its folder (`{}`; `{.}`, `{/}`, `{/.}` come from it)
  wxString folder;  ///< the file's folder, absolute (`{//}`)
  wxString output;  ///< the output's path, relative to `folder` or absolute (`{o}`)
};

/// Whether `options` hold one of the place-holders `{}` `{.}` `{/}` `{//}` `{/.}` `{o}`.
bool HasPlaceHolder(const wxString& options);

/// One argument with its place-holders replaced, left to right; what is put in is never
/// read again. `{}` is the name as passed without place-holders (NameArgument: a name that
/// starts with "-" gets "./"), `{.}` the same without its extension (StemOf), `{/}` and
/// `{/.}` the bare name with and without its extension, `{//}` the folder, `{o}` the output.
wxString ReplacePlaceHolders(const wxString& word, const PlaceHolderNames& names);

/// Splits a text the user typed into its arguments, still as text (SplitUserText's rules).
std::vector<wxString> SplitUserWords(const wxString& text);

/// The output of `fileName` (a name in its folder) with the extension `ext`: with an output
/// folder, `outputDir` (as written: relative to the file's folder, or absolute) joined with
/// the name (its extension replaced by `ext`, kept when `ext` is empty); without one,
/// OutputNameFor(fileName, ext), or empty when `ext` is empty.
wxString OutputPathFor(const wxString& outputDir, const wxString& fileName, const wxString& ext);

/// One step for one file: `exec` and `option` as RunCommandFor builds them from the settings
/// when `option` holds no place-holder (the file name and the output name after the
/// options); with place-holders the options are split first, then each argument has its
/// place-holders replaced, and nothing is added after them.
CommandLine StepCommandFor(const wxString& exec, const wxString& option,
                           const ExecSettings& settings, const PlaceHolderNames& names);

/// Every step of the configured command for `fileName` in `folder` (the first from exec and
/// option, then more_steps), with the output in the output folder.
std::vector<CommandLine> RunStepsFor(const ExecSettings& settings, const wxString& fileName,
                                     const wxString& folder);

/// The configured command for one file. When `exec` as a whole names an existing file, it
/// is the program, blanks and all; otherwise it is split like the options. The file
/// name and the output name are literal. With an output extension the output name
/// follows the file name at once, after the output pipe text, as the shell would glue
/// them.
CommandLine RunCommandFor(const ExecSettings& settings, const wxString& fileName,
                          const wxString& folder = wxString());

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
