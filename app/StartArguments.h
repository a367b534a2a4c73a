#pragma once
// What Kelvane takes from its command line: `kelvane [FILE|FOLDER]...`, --help, --version.

#include <wx/string.h>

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
  wxString text;
};

/// Reads the arguments after the program's name. "--" ends the options, so that a file
/// whose name starts with a dash can be given after it; a lone "-" is a file name.
StartArguments ParseStartArguments(const std::vector<wxString>& args);
