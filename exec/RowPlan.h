#pragma once
// What a run does with one row: the kinds of run over the list (a recipe), and the one
// decision, for a row and a recipe, of what becomes of that row. The run and the dry run
// both ask it, so they cannot disagree.

#include <wx/string.h>

#include <functional>
#include <optional>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "exec/CommandLine.h"
#include "filelist/RowResults.h"

/// What a run does with one row it takes.
struct RowJob {
  CommandLine cmd;
  /// The steps after `cmd`, run in the same folder, each only when the one before succeeded.
  std::vector<CommandLine> moreSteps;
  /// The folder the output goes to, as written (relative to the row's folder, or absolute):
  /// made, with its parents, before the first step when it is missing. Empty: none.
  wxString outputFolder;
  /// Standard output into the log (the run command and convert).
  bool logOutput = true;
  /// The file the program's standard output becomes, in the row's folder, when the program
  /// succeeded (jpeg2ps); empty for none.
  wxString outputFile;
  /// The file that, with skipping on, makes the row up to date when it is at least as new
  /// as the row's file; empty: the row is never skipped so.
  wxString upToDateOutput;
  /// The program reads its command line in the system's code page (jpeg2ps): a row name
  /// the code page cannot hold goes to it as its short name (NameInCodePage), the command
  /// being the recipe's for that name, or the row fails saying why.
  bool codePageArguments = false;
};

/// One kind of run over the list. It is handed to the run's own thread: everything it
/// holds is its own copy.
struct RunRecipe {
  /// Rows of this extension (lower case) only; every row when `anyExtension`.
  wxString extension;
  bool anyExtension = false;
  /// The job for one row, given its folder (absolute) and its file name in it. An empty
  /// result skips the row; the recipe has logged why with `log`. Called on the run's thread.
  std::function<std::optional<RowJob>(const wxString& folder, const wxString& name,
                                      const std::function<void(const wxString&)>& log)>
      jobFor;
  /// Called on the run's thread before its first row: what the recipe learns during one run
  /// (such as whether it told something once) starts afresh with the next. May be empty.
  std::function<void()> beginRun;
  /// The status bar's text after a run in which nothing failed, given the rows of the run
  /// and how many of them were skipped (the run's counts follow it: EndStatusText).
  std::function<wxString(int rows, int skipped)> closingStatus;
  int jobs = 1;
  /// Seconds one step may run before it is ended as Stop ends it (the row: TimedOut); 0: none.
  int timeLimit = 0;
  bool skipUpToDate = false;
  /// The program is the configured command's (Ctrl-R): when it is missing, the run's first
  /// row that could not start it says so and where it is set (MissingProgramHint).
  bool configuredProgram = false;
  /// Rows (their paths as listed) whose last run did not succeed: never up to date.
  std::set<wxString> unfinished;
  /// The same files by what they are (UnfinishedFiles): a row that reaches one of them by
  /// another spelling (a linked folder, say) is never up to date either.
  std::set<std::pair<std::uint64_t, std::uint64_t>> unfinishedFiles;
};

/// What becomes of one row.
struct RowPlan {
  enum class Kind {
    OtherExtension,  ///< not the recipe's extension: skipped
    NoFolder,        ///< its folder cannot be entered: a start failure
    Declined,        ///< the recipe gave no job (it logged why): skipped
    UpToDate,        ///< its output is at least as new as the row's file: skipped
    NoNameToPass,    ///< its name cannot reach the program (codePageArguments): a failure
    Run,             ///< `job` runs in `folder`
  };
  Kind kind = Kind::NoFolder;
  /// The row's folder as the program finds itself in it (absolute, links resolved);
  /// set for Declined, UpToDate and Run.
  wxString folder;
  /// The lines that tell what becomes of the row, up to the start of its program; the run
  /// and the dry run word the folder and the command differently.
  std::vector<wxString> lines;
  std::optional<RowJob> job;
  /// The result a row gets that does not run: Skipped or StartFailed; None for Run.
  RowOutcome Outcome() const;
};

/// How the lines of a plan are worded.
enum class PlanWording { Run, DryRun };

/// Decides what becomes of the row `path` (its extension `extension`, small letters) under
/// `recipe`, looking at the file system as it is now. Never changes the working folder.
RowPlan PlanRow(const wxString& path, const wxString& extension, const RunRecipe& recipe,
                PlanWording wording);

/// The run of the configured command: its steps over the rows of its extension, outputs in
/// its output folder (made when missing), its time limit, programs at once and skip. The
/// window's run, continue and dry run use it, and so can a run without a window.
RunRecipe RunCommandRecipe(const ExecSettings& settings);

/// `name` in `folder`, joined by the native separator.
wxString InFolder(const wxString& folder, const wxString& name);

/// The device and file numbers of those of `paths` that exist (on Windows the normalized
/// full path stands for the file).
std::set<std::pair<std::uint64_t, std::uint64_t>> UnfinishedFiles(const std::set<wxString>& paths);
