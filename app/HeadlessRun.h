#pragma once
// Kelvane without a window: `kelvane --run` runs the configured command over files as the
// window's run does (the same recipe, row plan, runner, results and texts), from a script,
// a Makefile or CI, and `kelvane --export-jobs FILE` writes the batch as shell lines for
// GNU parallel. Nothing here starts the toolkit's windows: it works without a display.

#include <wx/confbase.h>
#include <wx/string.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "settings/ExecSettings.h"

struct HeadlessArguments {
  enum class Mode {
    Run,     ///< kelvane --run
    Export,  ///< kelvane --export-jobs FILE
    Help,    ///< print `text` on standard output, exit 0
    Refuse,  ///< print `text` on standard error, exit 2
  };
  Mode mode = Mode::Run;
  wxString command;  ///< --command NAME; empty: the current command of kelvane.ini
  std::optional<int> jobs;
  bool dryRun = false;
  bool resumeFailed = false;
  bool verbose = false;
  bool watch = false;  ///< --watch: then watch the files and run each again as it changes
  wxString joblog;      ///< --joblog FILE
  wxString list;        ///< --list FILE
  wxString exportFile;  ///< --export-jobs FILE
  std::vector<wxString> paths;
  wxString text;
};

/// Reads the arguments after the program's name when they ask for a run without a window
/// (--run or --export-jobs before any "--"); nothing otherwise, and the window starts.
std::optional<HeadlessArguments> ParseHeadlessArguments(const std::vector<wxString>& args);

/// The settings of the command named `name` in `config` (kelvane.ini): the root keys when
/// `name` is empty or the current command's name (command_name, 「標準」 when missing), else
/// the group [command_N] whose name= is `name`; the global keys (jobs, skip_up_to_date, ...)
/// always the root's. Nothing when no command has that name.
std::optional<ExecSettings> CommandSettingsNamed(wxConfigBase& config, const wxString& name);

/// Runs what `args` ask for in `folder` (where kelvane.ini is read and relative paths
/// start): the rows' results and the summary to `out`, Kelvane's own errors to `err`.
/// Returns the exit status: 0 when every row succeeded or was skipped, 1 when any failed,
/// was stopped or never ran, 2 for a usage error. A stop request (SIGINT, SIGTERM; on
/// Windows Ctrl-C or the console's close) stops the run as Stop does.
int RunWithoutWindow(const HeadlessArguments& args, const wxString& folder, FILE* out, FILE* err);

/// The usage text of --help.
wxString HeadlessUsage();
