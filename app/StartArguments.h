#pragma once
// What Kelvane takes from its command line: `kelvane [--joblog FILE] [FILE|FOLDER]...`,
// --help, --version. (--run and --export-jobs run without a window: HeadlessRun.h.)

#include <wx/string.h>

#include <optional>
#include <vector>

struct StartArguments {
  enum class Action {
    Start,    ///< start, adding `paths`
    Help,     ///< print `text` on standard output, exit 0
    Version,  ///< print `text` on standard output, exit 0
    Refuse,   ///< print `text` on standard error, exit 2
  };
  Action action = Action::Start;
  std::vector<wxString> paths;  ///< as given, in the given order
  /// --joblog FILE: a joblog whose results go into the result column once the paths are in.
  wxString joblog;
  wxString text;
};

/// Reads the arguments after the program's name. "--" ends the options, so that a file
/// whose name starts with a dash can be given after it; a lone "-" is a file name.
StartArguments ParseStartArguments(const std::vector<wxString>& args);

/// What --help, --version and a usage error do without any window: the text printed where
/// it belongs (standard output, or standard error for a refusal) and the exit status (0,
/// or 2). Nothing for a start.
std::optional<int> AnswerWithoutWindow(const StartArguments& start);
