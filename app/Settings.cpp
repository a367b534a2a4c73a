#include "app/Settings.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cerrno>
#include <optional>
#include <string>

#include "app/SettingsText.h"
#include "core/Constants.h"
#include "core/FileOps.h"
#include "core/SafeSave.h"

wxString SettingsFilePath(const wxString& startFolder) {
  return startFolder + wxFILE_SEP_PATH + kIniFileName;
}

namespace {
// Larger than any settings file a person writes; a larger one is not read.
constexpr std::size_t kMaxSettingsBytes = 16 * 1024 * 1024;

// The text keys, whose values a person may type with Windows paths in them.
const Setting<wxString>* const kTextKeys[] = {&keys::kExec,      &keys::kOption,
                                             &keys::kExtension, &keys::kOutputExt,
                                             &keys::kOutputPipe, &keys::kMadeExt};

// The value of `key` as written in the file's first lines (before any [group]), without
// the toolkit's unescaping; nothing when the key is not there or its value is quoted.
std::optional<wxString> RawValue(const wxString& text, const wxString& key) {
  size_t start = 0;
  while (start < text.length()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == wxString::npos) end = text.length();
    const wxString line = text.substr(start, end - start).Strip(wxString::both);
    start = end + 1;
    if (line.StartsWith("[")) break;
    const size_t eq = line.find('=');
    if (eq == wxString::npos || line.substr(0, eq).Strip(wxString::both) != key) continue;
    const wxString value = line.substr(eq + 1).Strip(wxString::both);
    if (value.StartsWith("\"")) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

// A backslash that the toolkit's reading drops or turns into a control character: any one
// not followed by a second backslash or a quote.
bool HasLoneBackslash(const wxString& raw) {
  for (size_t i = 0; i < raw.length(); ++i) {
    if (raw[i] != '\\') continue;
    if (i + 1 < raw.length() && (raw[i + 1] == '\\' || raw[i + 1] == '"')) {
      ++i;
      continue;
    }
    return true;
  }
  return false;
}

// A value typed with single backslashes, as Windows paths are written, loses them on
// reading (and "\r", "\t", "\n" become control characters). A program path that names a
// file only as typed is taken as typed (and saved with the backslashes doubled); any other
// such value gets a log line saying how to write it.
void MendLoneBackslashes(wxFileConfig& config, const wxString& text) {
  for (const Setting<wxString>* key : kTextKeys) {
    const std::optional<wxString> raw = RawValue(text, key->key);
    if (!raw || !HasLoneBackslash(*raw)) continue;
    if (key == &keys::kExec && !wxFileExists(Read(config, *key)) &&
        wxFileExists(wxExpandEnvVars(*raw))) {
      config.Write(key->key, *raw);
      wxLogWarning(L"kelvane.ini の %s の値 %s は \\ を 1 つずつで書かれているので，書かれたとおりのパスとして読みました．（kelvane.ini では \\ を \\\\ と 2 つ重ねて書きます）",
                   key->key, *raw);
    } else {
      wxLogWarning(L"kelvane.ini の %s の値 %s には 1 つだけの \\ があり，読むと消えるか制御文字になります．kelvane.ini では \\ を \\\\ と 2 つ重ねて書いてください．",
                   key->key, *raw);
    }
  }
}
}  // namespace

std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path) {
  // Read here, not by the toolkit: the file's encoding is the platform's
  // (SettingsTextFromBytes), and what cannot be read is said.
  int error = 0;
  std::optional<std::string> bytes = ReadRegularFile(path, kMaxSettingsBytes + 1, &error);
  if (!bytes && error != ENOENT)
    wxLogWarning(L"設定ファイル %s を読めません．（%s）既定の設定を使います．", path,
                 SystemReason(error));
  if (bytes && bytes->size() > kMaxSettingsBytes) {
    wxLogWarning(L"設定ファイル %s は大きすぎるので読みません．既定の設定を使います．", path);
    bytes.reset();
  }
  const wxString text = bytes ? SettingsTextFromBytes(*bytes) : wxString();
  const wxScopedCharBuffer utf8 = text.utf8_str();
  wxMemoryInputStream stream(utf8.data(), utf8.length());
  auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
  config->SetRecordDefaults(false);
  // Nothing is saved but by FlushSettingsStore, which keeps a symlink and a read-only file.
  config->DisableAutoSave();
  MendLoneBackslashes(*config, text);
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
  for (size_t c = 0; c < kColumns.size(); ++c) s.columns[c] = Read(config, *kColumns[c].width);
  s.exec.exec = Read(config, keys::kExec);
  s.exec.option = Read(config, keys::kOption);
  s.exec.extension = Read(config, keys::kExtension);
  s.exec.output_ext = Read(config, keys::kOutputExt);
  s.exec.output_pipe = Read(config, keys::kOutputPipe);
  s.exec.jobs = Read(config, keys::kJobs);
  s.exec.skip_up_to_date = Read(config, keys::kSkipUpToDate) != 0;
  s.exec.made_ext = Read(config, keys::kMadeExt);
  s.exec.notify_after = Read(config, keys::kNotifyAfter);
  s.exec.folder_own_extension = Read(config, keys::kFolderOwnExtension) != 0;
  s.exec.watch_folders = Read(config, keys::kWatchFolders) != 0;
  return s;
}

void WriteStartupSettings(wxConfigBase& config, const StartupSettings& s) {
  Write(config, keys::kPositionX, s.x);
  Write(config, keys::kPositionY, s.y);
  Write(config, keys::kSizeX, s.width);
  Write(config, keys::kSizeY, s.height);
  for (size_t c = 0; c < kColumns.size(); ++c) Write(config, *kColumns[c].width, s.columns[c]);
  Write(config, keys::kExec, s.exec.exec);
  Write(config, keys::kOption, s.exec.option);
  Write(config, keys::kExtension, s.exec.extension);
  Write(config, keys::kOutputExt, s.exec.output_ext);
  Write(config, keys::kOutputPipe, s.exec.output_pipe);
  Write(config, keys::kJobs, s.exec.jobs);
  Write(config, keys::kSkipUpToDate, s.exec.skip_up_to_date ? 1 : 0);
  Write(config, keys::kMadeExt, s.exec.made_ext);
  Write(config, keys::kNotifyAfter, s.exec.notify_after);
  Write(config, keys::kFolderOwnExtension, s.exec.folder_own_extension ? 1 : 0);
  Write(config, keys::kWatchFolders, s.exec.watch_folders ? 1 : 0);
}

bool FlushSettingsStore(wxFileConfig& config, const wxString& path, wxString* reason) {
  wxMemoryOutputStream text;
  if (!config.Save(text, wxConvUTF8)) {
    if (reason) *reason = SystemReason(ENOMEM);
    return false;
  }
  const wxStreamBuffer& buffer = *text.GetOutputStreamBuffer();
  const wxString saved = wxString::FromUTF8(static_cast<const char*>(buffer.GetBufferStart()),
                                            static_cast<size_t>(text.GetLength()));
  const std::optional<wxString> failure = SaveFileSafely(path, SettingsBytesFromText(saved));
  if (failure && reason) *reason = *failure;
  return !failure;
}
