// Kelvane's entry on POSIX systems. The command line is read before the toolkit starts: so
// --help, --version and a wrong option need no display (GTK's start would fail without one),
// and file names are taken as the bytes the shell passed, also where they are not UTF-8.
#include <wx/filefn.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/DndApp.h"
#include "app/HeadlessConsole.h"
#include "app/HeadlessRun.h"
#include "app/StartArguments.h"
#include "core/TextUtil.h"

wxIMPLEMENT_APP_NO_MAIN(DndApp);

int main(int argc, char** argv) {
  // Only the options are read here: names are read from their bytes once the toolkit has
  // started (its reading of file names keeps bytes that are not UTF-8).
  std::vector<std::string> bytes;
  std::vector<wxString> args;
  for (int i = 1; i < argc; ++i) {
    bytes.emplace_back(argv[i]);
    args.push_back(wxString::FromUTF8(argv[i]));
  }
  // A run without a window never starts the toolkit: it needs no display.
  if (ParseHeadlessArguments(args)) {
    PrepareConsoleRun();
    std::vector<wxString> names;
    for (const std::string& arg : bytes) names.push_back(FromFileNameBytes(arg));
    return RunWithoutWindow(*ParseHeadlessArguments(names), wxGetCwd(), stdout, stderr);
  }
  const StartArguments start = ParseStartArguments(args);
  if (const std::optional<int> status = AnswerWithoutWindow(start)) return *status;
  DndApp::GiveArguments(std::move(bytes));
  // The toolkit gets the program's name only: it would drop (with a warning) a name that is
  // not in the locale's encoding, and its own options are not Kelvane's.
  int toolkitArgc = 1;
  return wxEntry(toolkitArgc, argv);
}
