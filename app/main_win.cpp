// Kelvane's entry on Windows: the wide command line is read first; a run without a window
// (--run, --export-jobs) writes to the console Kelvane was started from and returns its
// exit status, anything else goes to the toolkit's own entry.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#include <wx/filefn.h>

#include <cstdio>
#include <vector>

#include "app/DndApp.h"
#include "app/HeadlessConsole.h"
#include "app/HeadlessRun.h"

wxIMPLEMENT_APP_NO_MAIN(DndApp);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  // Held while the program runs (the system drops it with the process): the uninstaller
  // looks for it and refuses to remove a Kelvane that runs.
  CreateMutexW(nullptr, FALSE, L"Kelvane.Running");
  std::vector<wxString> args;
  int argc = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    LocalFree(argv);
  }
  if (const std::optional<HeadlessArguments> headless = ParseHeadlessArguments(args)) {
    PrepareConsoleRun();
    const int status = RunWithoutWindow(*headless, wxGetCwd(), stdout, stderr);
    fflush(stdout);
    fflush(stderr);
    return status;
  }
  return wxEntry(instance, previous, nullptr, show);
}
