#pragma once
// Kelvane's settings file: its location, its keys with their defaults, and what the main
// window reads at start and writes at the end.

#include <wx/confbase.h>
#include <wx/fileconf.h>

#include <memory>

#include "core/SettingKeys.h"
#include "filelist/Columns.h"
#include "settings/ExecSettings.h"

/// What the main window takes from the settings file at start and gives back at the end.
struct StartupSettings {
  int x = keys::kPositionX.def, y = keys::kPositionY.def;
  int width = keys::kSizeX.def, height = keys::kSizeY.def;
  ColumnWidths columns = DefaultColumnWidths();
  ExecSettings exec = DefaultExecSettings();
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
