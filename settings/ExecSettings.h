#pragma once
// The configured outside command that the run command applies to every listed file.

#include <wx/string.h>

#include <vector>

/// A step after the first of a command: a program and its options, built like the first.
struct ExecStep {
  wxString exec, option;
  bool operator==(const ExecStep& o) const { return exec == o.exec && option == o.option; }
};

struct ExecSettings {
  wxString exec;                 ///< the program, first on every command line
  wxString option;               ///< the options placed after the program
  wxString extension;            ///< extension (no dot) a row must have to be run
  wxString output_ext;           ///< output file's extension; empty: no output name
  wxString output_pipe;          ///< text placed between input and output name, blanks included
  int jobs = 1;                  ///< programs run at once; 0: as many as the machine has cores
  bool skip_up_to_date = false;  ///< skip a row whose output is at least as new as the file
  /// The extension of the file the program makes beside its input when no output name is
  /// passed (dvipdfm: pdf), for the up-to-date skip; empty: output_ext's.
  wxString made_ext = wxString();
  /// A run that took at least this many seconds ends with a desktop notice when Kelvane's
  /// window is not the active one; negative: never.
  int notify_after = 10;
  /// Folder adds, and the folders Kelvane is given, take only files of `extension`.
  bool folder_own_extension = false;
  /// The folder outputs go to: relative to each input's folder, or absolute; empty: beside
  /// the input.
  wxString output_dir = wxString();
  /// Seconds one step may run before it is ended as Stop ends it; 0: no limit.
  int time_limit = 0;
  /// Steps 2, 3, ...: each runs in the file's folder after the one before succeeded.
  std::vector<ExecStep> more_steps = {};
  /// While watching, the folders added with their files (and those under them) are
  /// watched too: a new file of `extension` becomes a row and runs.
  bool watch_folders = false;

  /// The extension of the output the up-to-date skip looks at; empty when there is none.
  wxString SkipOutputExt() const { return made_ext.empty() ? output_ext : made_ext; }
  /// Whether rows are skipped as up to date: asked for, with an output to look at.
  bool SkipsUpToDate() const { return skip_up_to_date && !SkipOutputExt().empty(); }
  /// The extension the folder adds keep to; empty: every file.
  wxString FolderExtension() const { return folder_own_extension ? extension : wxString(); }

  bool operator==(const ExecSettings& o) const {
    return exec == o.exec && option == o.option && extension == o.extension &&
           output_ext == o.output_ext && output_pipe == o.output_pipe && jobs == o.jobs &&
           skip_up_to_date == o.skip_up_to_date && made_ext == o.made_ext &&
           notify_after == o.notify_after && folder_own_extension == o.folder_own_extension &&
           output_dir == o.output_dir && time_limit == o.time_limit && more_steps == o.more_steps &&
           watch_folders == o.watch_folders;
  }
};

/// The settings a first start uses.
ExecSettings DefaultExecSettings();

/// `command` with the settings that belong to no one command (jobs, skip_up_to_date,
/// notify_after, folder_own_extension) taken from `globals`: what a run uses once
/// `command` is made the current one. Every other field is the command's own.
ExecSettings WithGlobalsOf(ExecSettings command, const ExecSettings& globals);

/// The highest number of programs at once the settings accept.
constexpr int kMaxJobs = 64;
/// The longest time limit the settings dialog offers (seconds): a day.
constexpr int kMaxTimeLimit = 24 * 60 * 60;
/// `jobs` as a run uses it: 0 gives the number of cores, anything else is kept within
/// 1 to kMaxJobs.
int EffectiveJobs(int jobs, int cores);

/// The further steps as the settings dialog shows them: one step a line, its program, a
/// blank and its options.
wxString StepsText(const std::vector<ExecStep>& steps);
/// The steps of such a text: in each line that is not blank the program is the first word
/// (up to the first blank or tab, or, when it starts with a double quote, up to the next
/// one, quotes kept) and the options the rest, blanks around it taken off.
std::vector<ExecStep> StepsFromText(const wxString& text);
