#include "app/Settings.h"

#include <wx/filefn.h>
#include <wx/mstream.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/Constants.h"
#include "core/FileOps.h"
#include "core/SafeSave.h"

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

const wxMBConv& SettingsEncoding() {
  static Utf8KeepingBytes utf8KeepingBytes;
  return utf8KeepingBytes;
}
}  // namespace

std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path) {
  auto config = std::make_unique<wxFileConfig>(kAppName, kVendorName, path, wxString(),
                                               wxCONFIG_USE_LOCAL_FILE, SettingsEncoding());
  config->SetRecordDefaults(false);
  // The toolkit's own save replaces a symlink by a file and overwrites a read-only file;
  // FlushSettingsStore saves instead.
  config->DisableAutoSave();
  return config;
}

wxString Read(const wxConfigBase& config, const Setting<wxString>& setting) {
  return config.Read(setting.key, setting.def);
}

int Read(const wxConfigBase& config, const Setting<int>& setting) {
  long value = setting.def;
  if (!config.Read(setting.key, &value, setting.def)) return setting.def;
  if (value < INT32_MIN || value > INT32_MAX) return setting.def;
  return static_cast<int>(value);
}

void Write(wxConfigBase& config, const Setting<wxString>& setting, const wxString& value) {
  config.Write(setting.key, value);
}

void Write(wxConfigBase& config, const Setting<int>& setting, int value) {
  config.Write(setting.key, value);
}

StartupSettings ReadStartupSettings(const wxConfigBase& config) {
  StartupSettings s;
  s.x = Read(config, keys::kPositionX);
  s.y = Read(config, keys::kPositionY);
  s.width = Read(config, keys::kSizeX);
  s.height = Read(config, keys::kSizeY);
  s.colFile = Read(config, keys::kColFileWidth);
  s.colExt = Read(config, keys::kColExtWidth);
  s.colFilter = Read(config, keys::kColFilterWidth);
  s.colResult = Read(config, keys::kColResultWidth);
  s.exec.exec = Read(config, keys::kExec);
  s.exec.option = Read(config, keys::kOption);
  s.exec.extension = Read(config, keys::kExtension);
  s.exec.output_ext = Read(config, keys::kOutputExt);
  s.exec.output_pipe = Read(config, keys::kOutputPipe);
  s.exec.jobs = Read(config, keys::kJobs);
  s.exec.skip_up_to_date = Read(config, keys::kSkipUpToDate) != 0;
  s.exec.made_ext = Read(config, keys::kMadeExt);
  s.exec.notify_after = Read(config, keys::kNotifyAfter);
  return s;
}

void WriteStartupSettings(wxConfigBase& config, const StartupSettings& s) {
  Write(config, keys::kPositionX, s.x);
  Write(config, keys::kPositionY, s.y);
  Write(config, keys::kSizeX, s.width);
  Write(config, keys::kSizeY, s.height);
  Write(config, keys::kColFileWidth, s.colFile);
  Write(config, keys::kColExtWidth, s.colExt);
  Write(config, keys::kColFilterWidth, s.colFilter);
  Write(config, keys::kColResultWidth, s.colResult);
  Write(config, keys::kExec, s.exec.exec);
  Write(config, keys::kOption, s.exec.option);
  Write(config, keys::kExtension, s.exec.extension);
  Write(config, keys::kOutputExt, s.exec.output_ext);
  Write(config, keys::kOutputPipe, s.exec.output_pipe);
  Write(config, keys::kJobs, s.exec.jobs);
  Write(config, keys::kSkipUpToDate, s.exec.skip_up_to_date ? 1 : 0);
  Write(config, keys::kMadeExt, s.exec.made_ext);
  Write(config, keys::kNotifyAfter, s.exec.notify_after);
}

bool FlushSettingsStore(wxFileConfig& config, const wxString& path, wxString* reason) {
  wxMemoryOutputStream text;
  if (!config.Save(text, SettingsEncoding())) {
    if (reason) *reason = SystemReason(ENOMEM);
    return false;
  }
  const wxStreamBuffer& buffer = *text.GetOutputStreamBuffer();
  const std::string bytes(static_cast<const char*>(buffer.GetBufferStart()),
                          static_cast<size_t>(text.GetLength()));
  const std::optional<wxString> failure = SaveFileSafely(path, bytes);
  if (failure && reason) *reason = *failure;
  return !failure;
}
