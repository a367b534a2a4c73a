#pragma once
// Kelvane's settings file: its location, its keys with their defaults, and what the main
// window reads at start and writes at the end.

#include <wx/confbase.h>
#include <wx/fileconf.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/SettingKeys.h"
#include "filelist/Columns.h"
#include "settings/ExecSettings.h"
#include "settings/NamedCommands.h"

/// What the main window takes from the settings file at start and gives back at the end.
struct StartupSettings {
  int x = keys::kPositionX.def, y = keys::kPositionY.def;
  int width = keys::kSizeX.def, height = keys::kSizeY.def;
  ColumnWidths columns = DefaultColumnWidths();
  ExecSettings exec = DefaultExecSettings();
  /// Every named command, the current one's settings as `exec` has them.
  NamedCommands commands;
};

/// The start-up folder, the native separator, then kIniFileName.
wxString SettingsFilePath(const wxString& startFolder);

/// Opens the store on a local file only (no global file, escaping on). Nothing is
/// written to disk except by FlushSettingsStore: the store never saves itself.
/// A file that is not read whole (bytes that are no text, lines the toolkit cannot parse)
/// is first copied to `path`.unread (or .unread2, ...; one log line names it), so that
/// writing the settings loses nothing; where that cannot be done, or the file cannot be
/// read at all, `keepFile` is set: the caller must then not write `path`.
/// Hand-typed values the toolkit reads otherwise are mended or reported: a lone backslash in
/// any text key (a path that names its file or folder only as typed is taken as typed), and
/// the blanks around option and output_pipe are kept.
std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path, bool* keepFile = nullptr);

/// Reads the start-up keys (the window's place and size, each column's width, every command
/// setting of ExecSettings); a missing key or one that is not a number takes its default,
/// and nothing is written back.
StartupSettings ReadStartupSettings(const wxConfigBase& config);
/// Writes the keys ReadStartupSettings reads: `settings.exec` in the root as the current
/// command, and the other commands of `settings.commands` by WriteCommandGroups.
void WriteStartupSettings(wxConfigBase& config, const StartupSettings& settings);

/// One command's keys (exec, option, extension, output_ext, output_pipe, made_ext,
/// output_dir, time_limit, and exec_N/option_N from N = 2 up to the first missing or blank
/// exec_N) in the group `path`: empty for the root (the current command), or "/command_N".
/// Only these fields of `command` are set; the global ones (jobs, skip_up_to_date,
/// notify_after, folder_own_extension) stay as they are.
void ReadCommandKeys(const wxConfigBase& config, const wxString& path, ExecSettings& command);
/// Writes the same keys into the group `path`. output_dir and time_limit are written only
/// when they differ from their defaults (else removed), the steps as exec_2/option_2, ...,
/// and the exec_N/option_N of steps the command no longer has are removed.
void WriteCommandKeys(wxConfigBase& config, const wxString& path, const ExecSettings& command);

/// The named commands of a settings file. The root's command keys are the current command,
/// named by command_name (DefaultCommandName() when missing), with `globals`' run settings;
/// each group [command_N] with its name= is another, in the order of N. The current command
/// takes the place of the first number missing below the highest group's (first when none
/// is missing). Groups without a name get 「コマンド N」; a name taken before gets 「 (2)」.
NamedCommands ReadNamedCommands(const wxConfigBase& config, const ExecSettings& globals);
/// Writes every command but the current one as [command_N], N its place in the list from 1,
/// and removes the other command groups; command_name only when the name is not
/// DefaultCommandName() or the file has the key already, so that a file without commands
/// is written back as before. The root's command keys are WriteStartupSettings' to write.
void WriteCommandGroups(wxConfigBase& config, const NamedCommands& commands);

/// A command file to mail: every command as [command_N] (N from 1, in list order) with its
/// name= and its keys, UTF-8. False and the system's reason when it cannot be written.
bool ExportCommands(const NamedCommands& commands, const wxString& path, wxString* reason);
/// The commands a command file (or a kelvane.ini) holds: its groups [command_N] in the
/// order of N and, when the root has command keys, the root's command first. Nothing and
/// the reason when the file cannot be read or holds no command.
std::optional<std::vector<NamedCommand>> ReadCommandFile(const wxString& path, wxString* reason);

/// A text setting, or its default when the file has none (environment references expanded).
wxString Read(const wxConfigBase& config, const Setting<wxString>& setting);
/// A whole-number setting; its default when missing, not a number or beyond 32 bits.
int Read(const wxConfigBase& config, const Setting<int>& setting);
void Write(wxConfigBase& config, const Setting<wxString>& setting, const wxString& value);
void Write(wxConfigBase& config, const Setting<int>& setting, int value);

/// Writes the whole store to `path` (the file it was opened on) now, by the rules of
/// SaveFileSafely: a symlinked file is saved where it points, a file without write
/// permission is left as it is. On failure false is returned and `reason` (when given)
/// holds the system's reason; nothing is logged.
bool FlushSettingsStore(wxFileConfig& config, const wxString& path, wxString* reason = nullptr);
