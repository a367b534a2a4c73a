#pragma once
// Kelvane's settings file: its location, its keys with their defaults, and what the main
// window reads at start and writes at the end.

#include <wx/confbase.h>
#include <wx/fileconf.h>

#include <memory>

#include "settings/ExecSettings.h"

namespace keys {
inline const wxString kPositionX = wxS("position_x");
inline const wxString kPositionY = wxS("position_y");
inline const wxString kSizeX = wxS("size_x");
inline const wxString kSizeY = wxS("size_y");
inline const wxString kColFileWidth = wxS("col_file_width");
inline const wxString kColExtWidth = wxS("col_ext_width");
inline const wxString kColFilterWidth = wxS("col_filter_width");
inline const wxString kExec = wxS("exec");
inline const wxString kOption = wxS("option");
inline const wxString kExtension = wxS("extension");
inline const wxString kOutputExt = wxS("output_ext");
inline const wxString kOutputPipe = wxS("output_pipe");
inline const wxString kAddFolderDlg = wxS("add_folder_dlg");
inline const wxString kCopyFolderPath = wxS("copy_folder_path");
}  // namespace keys

struct StartupSettings {
  int x = 100, y = 100, width = 480, height = 480;
  int colFile = 380, colExt = 50, colFilter = 150;
  ExecSettings exec = DefaultExecSettings();
};

/// The start-up folder, the native separator, then kIniFileName.
wxString SettingsFilePath(const wxString& startFolder);

/// Opens the store on a local file only (no global file, escaping on). Nothing is
/// written to disk before FlushSettingsStore or the store's destruction.
std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path);

/// Reads the twelve start-up keys; a missing key or one that is not a number takes its
/// default, and nothing is written back.
StartupSettings ReadStartupSettings(const wxConfigBase& config);
void WriteStartupSettings(wxConfigBase& config, const StartupSettings& settings);

/// Reads a text setting with its default (environment references expanded).
wxString ReadText(const wxConfigBase& config, const wxString& key, const wxString& def);

/// Writes the store to its file now. On failure the store stops trying again at its
/// destruction (the toolkit has already logged why) and false is returned.
bool FlushSettingsStore(wxFileConfig& config);
