#include "app/Settings.h"

#include <wx/filefn.h>

#include "app/Constants.h"

wxString SettingsFilePath(const wxString& startFolder) {
  return startFolder + wxFILE_SEP_PATH + kIniFileName;
}

std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path) {
  auto config = std::make_unique<wxFileConfig>(kAppName, kVendorName, path, wxString(),
                                               wxCONFIG_USE_LOCAL_FILE);
  config->SetRecordDefaults(false);
  return config;
}

namespace {
int ReadInt(const wxConfigBase& config, const wxString& key, int def) {
  long value = def;
  if (!config.Read(key, &value, def)) return def;
  if (value < INT32_MIN || value > INT32_MAX) return def;
  return static_cast<int>(value);
}
}  // namespace

wxString ReadText(const wxConfigBase& config, const wxString& key, const wxString& def) {
  return config.Read(key, def);
}

StartupSettings ReadStartupSettings(const wxConfigBase& config) {
  StartupSettings s;
  s.x = ReadInt(config, keys::kPositionX, s.x);
  s.y = ReadInt(config, keys::kPositionY, s.y);
  s.width = ReadInt(config, keys::kSizeX, s.width);
  s.height = ReadInt(config, keys::kSizeY, s.height);
  s.colFile = ReadInt(config, keys::kColFileWidth, s.colFile);
  s.colExt = ReadInt(config, keys::kColExtWidth, s.colExt);
  s.colFilter = ReadInt(config, keys::kColFilterWidth, s.colFilter);
  s.exec.exec = ReadText(config, keys::kExec, s.exec.exec);
  s.exec.option = ReadText(config, keys::kOption, s.exec.option);
  s.exec.extension = ReadText(config, keys::kExtension, s.exec.extension);
  s.exec.output_ext = ReadText(config, keys::kOutputExt, s.exec.output_ext);
  s.exec.output_pipe = ReadText(config, keys::kOutputPipe, s.exec.output_pipe);
  return s;
}

void WriteStartupSettings(wxConfigBase& config, const StartupSettings& s) {
  config.Write(keys::kPositionX, s.x);
  config.Write(keys::kPositionY, s.y);
  config.Write(keys::kSizeX, s.width);
  config.Write(keys::kSizeY, s.height);
  config.Write(keys::kColFileWidth, s.colFile);
  config.Write(keys::kColExtWidth, s.colExt);
  config.Write(keys::kColFilterWidth, s.colFilter);
  config.Write(keys::kExec, s.exec.exec);
  config.Write(keys::kOption, s.exec.option);
  config.Write(keys::kExtension, s.exec.extension);
  config.Write(keys::kOutputExt, s.exec.output_ext);
  config.Write(keys::kOutputPipe, s.exec.output_pipe);
}

bool FlushSettingsStore(wxFileConfig& config) {
  if (config.Flush()) return true;
  config.DisableAutoSave();
  return false;
}
