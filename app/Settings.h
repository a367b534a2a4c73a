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
std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path);

/// Reads the start-up keys (the window's place and size, each column's width, every command
/// setting of ExecSettings); a missing key or one that is not a number takes its default,
/// and nothing is written back.
StartupSettings ReadStartupSettings(const wxConfigBase& config);
/// Writes the keys ReadStartupSettings reads: `settings.exec` in the root as the current
/// command, and the other commands of `settings.commands` by WriteCommandGroups.
void WriteStartupSettings(wxConfigBase& config, const StartupSettings& settings);

/// One command's keys (program, options, extensions, output pipe, made extension, and every
/// command key added after them) in the group `path`: "" for the root, where the current
/// command is, or "/command_N". A missing key reads as its default; the fields that belong
/// to no one command (WithGlobalsOf) are neither read nor written.
void ReadCommandKeys(const wxConfigBase& config, const wxString& path, ExecSettings& settings);
void WriteCommandKeys(wxConfigBase& config, const wxString& path, const ExecSettings& settings);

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
