#include "app/Settings.h"

#include <wx/filefn.h>

#include <cstring>

#include "core/Constants.h"

wxString SettingsFilePath(const wxString& startFolder) {
  return startFolder + wxFILE_SEP_PATH + kIniFileName;
}

namespace {
// UTF-8 in which a byte that is not valid UTF-8 (a value edited in another encoding) stands
// for itself and is written back as it was, and a leading byte-order mark is skipped. The
// toolkit's default would read such a file as Latin-1 and then fail to save any Japanese
// value, losing the settings.
class Utf8KeepingBytes : public wxMBConvUTF8 {
 public:
  Utf8KeepingBytes() : wxMBConvUTF8(MAP_INVALID_UTF8_TO_PUA) {}
  size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src,
                 size_t srcLen = wxNO_LEN) const override {
    const size_t len = srcLen == wxNO_LEN && src ? std::strlen(src) : srcLen;
    if (src && len != wxNO_LEN && len >= 3 && std::memcmp(src, "\xEF\xBB\xBF", 3) == 0) {
      src += 3;
      if (srcLen != wxNO_LEN) srcLen -= 3;
    }
    return wxMBConvUTF8::ToWChar(dst, dstLen, src, srcLen);
  }
  wxMBConv* Clone() const override { return new Utf8KeepingBytes; }
};
}  // namespace

std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path) {
  static Utf8KeepingBytes utf8KeepingBytes;
  auto config = std::make_unique<wxFileConfig>(kAppName, kVendorName, path, wxString(),
                                               wxCONFIG_USE_LOCAL_FILE, utf8KeepingBytes);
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
