#include "app/Settings.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
const Setting<wxString>* const kTextKeys[] = {
    &keys::kExec,       &keys::kOption,       &keys::kExtension,
    &keys::kOutputExt,  &keys::kOutputPipe,   &keys::kMadeExt,
    &keys::kListFolder, &keys::kAddFolderDlg, &keys::kCopyFolderPath,
    &keys::kOutputDir};
// The keys that name a folder, which a value typed with single backslashes may name as typed.
const Setting<wxString>* const kFolderKeys[] = {&keys::kListFolder, &keys::kAddFolderDlg,
                                                &keys::kCopyFolderPath};
// The pieces of the command line that are put in as typed, where a blank at either end counts
// (output_pipe " -o " between the two names): the toolkit drops the blanks before a
// hand-typed value, so they are taken from the line itself.
const Setting<wxString>* const kBlankKeepingKeys[] = {&keys::kOption, &keys::kOutputPipe};

// `key` inside the group `path` ("" the root).
wxString KeyIn(const wxString& path, const wxString& key) {
  return path.empty() ? key : path + wxS("/") + key;
}

// The number N of a group named command_N, or nothing.
std::optional<unsigned long> CommandGroupNumber(const wxString& group) {
  wxString digits;
  unsigned long n = 0;
  if (!group.StartsWith(keys::kCommandGroupPrefix, &digits) || digits.empty() ||
      !digits.IsNumber() || !digits.ToULong(&n) || n == 0)
    return std::nullopt;
  return n;
}

// The root's groups named command_N, by N.
std::vector<std::pair<unsigned long, wxString>> CommandGroups(const wxConfigBase& config) {
  std::vector<std::pair<unsigned long, wxString>> groups;
  wxString group;
  long cookie = 0;
  for (bool more = config.GetFirstGroup(group, cookie); more;
       more = config.GetNextGroup(group, cookie))
    if (const std::optional<unsigned long> n = CommandGroupNumber(group))
      groups.emplace_back(*n, group);
  std::sort(groups.begin(), groups.end());
  return groups;
}

// The command of the group `group`, over `base`'s other fields.
NamedCommand GroupCommand(const wxConfigBase& config, const wxString& group,
                          const ExecSettings& base) {
  NamedCommand command{wxString(), base};
  const wxString path = wxS("/") + group;
  command.name = config.Read(KeyIn(path, keys::kCommandGroupName.key), keys::kCommandGroupName.def);
  ReadCommandKeys(config, path, command.settings);
  return command;
}

// The value of `key` as written in the file's first lines (before any [group]), without
// the toolkit's unescaping and with the blanks around it; nothing when the key is not there.
std::optional<wxString> RawValue(const wxString& text, const wxString& key) {
  size_t start = 0;
  while (start < text.length()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == wxString::npos) end = text.length();
    const wxString line = text.substr(start, end - start);
    start = end + 1;
    if (line.Strip(wxString::both).StartsWith("[")) break;
    const size_t eq = line.find('=');
    if (eq == wxString::npos || line.substr(0, eq).Strip(wxString::both) != key) continue;
    return line.substr(eq + 1);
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

// Whether `path` names what `key` holds: a file for the program, a folder for a folder key.
bool NamesWhatKeyHolds(const Setting<wxString>* key, const wxString& path) {
  if (key == &keys::kExec) return wxFileExists(path);
  for (const Setting<wxString>* folder : kFolderKeys)
    if (key == folder) return wxDirExists(path);
  return false;
}

// A value typed with single backslashes, as Windows paths are written, loses them on
// reading (and "\r", "\t", "\n" become control characters). A program or folder path that
// names a file or folder only as typed is taken as typed (and saved with the backslashes
// doubled); any other such value gets a log line saying how to write it.
void MendLoneBackslash(wxFileConfig& config, const Setting<wxString>* key, const wxString& raw) {
  if (!HasLoneBackslash(raw)) return;
  if (!NamesWhatKeyHolds(key, Read(config, *key)) && NamesWhatKeyHolds(key, wxExpandEnvVars(raw))) {
    config.Write(key->key, raw);
    wxLogWarning(
        L"kelvane.ini の %s の値 %s は \\ を 1 "
        L"つずつで書かれているので，書かれたとおりのパスとして読みました．（kelvane.ini では \\ を "
        L"\\\\ と 2 つ重ねて書きます）",
        key->key, raw);
  } else {
    wxLogWarning(
        L"kelvane.ini の %s の値 %s には 1 つだけの \\ "
        L"があり，読むと消えるか制御文字になります．kelvane.ini では \\ を \\\\ と 2 "
        L"つ重ねて書いてください．",
        key->key, raw);
  }
}

// Puts back the blanks around a hand-typed (unquoted) value of a key that keeps them, which
// the toolkit dropped: they go around the value it read, which is the rest of the line.
void KeepBlanks(wxFileConfig& config, const Setting<wxString>* key, const wxString& raw) {
  const size_t first = raw.find_first_not_of(wxS(" \t"));
  if (first == wxString::npos || raw[first] == '"') return;
  const size_t last = raw.find_last_not_of(wxS(" \t"));
  const wxString before = raw.substr(0, first);
  const wxString after = raw.substr(last + 1);
  if (before.empty() && after.empty()) return;
  wxString read;
  config.SetExpandEnvVars(false);
  config.Read(key->key, &read);
  config.SetExpandEnvVars(true);
  // The toolkit drops the blanks before the value, and those after it too where the line
  // ended in a carriage return: whatever of them it dropped is put back.
  const wxString kept = (read.StartsWith(before) ? wxString() : before) + read +
                        (read.EndsWith(after) ? wxString() : after);
  if (kept != read) config.Write(key->key, kept);
}

// What the toolkit would read differently from what a person typed: lone backslashes
// (every text key) and blanks at either end of a command line piece.
void MendHandTypedValues(wxFileConfig& config, const wxString& text) {
  for (const Setting<wxString>* key : kTextKeys) {
    const std::optional<wxString> raw = RawValue(text, key->key);
    if (!raw) continue;
    const wxString trimmed = wxString(*raw).Strip(wxString::both);
    if (trimmed.StartsWith("\"")) continue;
    MendLoneBackslash(config, key, trimmed);
    for (const Setting<wxString>* keeping : kBlankKeepingKeys)
      if (key == keeping) KeepBlanks(config, key, *raw);
  }
}

// Collects what the toolkit logs while it reads the file (a line without "=", a stray
// "["), which means the file was not read whole; the lines go on to the log as before.
class ReadingLog : public wxLog {
 public:
  ReadingLog() : m_before(wxLog::SetActiveTarget(this)) {}
  ~ReadingLog() override {
    wxLog::SetActiveTarget(m_before);
    for (const auto& [level, text] : m_records) wxLogGeneric(level, wxS("%s"), text);
  }
  bool Failed() const { return m_failed; }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
    if (level <= wxLOG_Warning) m_failed = true;
    m_records.emplace_back(level, text);
  }

 private:
  wxLog* m_before;
  std::vector<std::pair<wxLogLevel, wxString>> m_records;
  bool m_failed = false;
};

// Where the bytes of a settings file that was not read whole are kept: `path`.unread, or
// .unread2, .unread3 ... when that holds other bytes; the one that holds these bytes
// already is used again. Nothing when all are taken or the bytes cannot be written.
std::optional<wxString> KeepUnreadFile(const wxString& path, const std::string& bytes) {
  for (int n = 1; n < 100; ++n) {
    const wxString kept = path + wxS(".unread") + (n > 1 ? wxString::Format("%d", n) : wxString());
    const FileState state = StateOf(kept);
    if (state.exists || state.error) {
      int error = 0;
      const std::optional<std::string> there = ReadRegularFile(kept, bytes.size() + 1, &error);
      if (there && *there == bytes) return kept;
      continue;
    }
    if (!SaveFileSafely(kept, bytes)) return kept;
    return std::nullopt;
  }
  return std::nullopt;
}
}  // namespace

std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path, bool* keepFile) {
  if (keepFile) *keepFile = false;
  // Read here, not by the toolkit: the file's encoding is found (SettingsTextFromBytes),
  // and what cannot be read is said.
  int error = 0;
  std::optional<std::string> bytes = ReadRegularFile(path, kMaxSettingsBytes + 1, &error);
  if (!bytes && error != ENOENT) {
    wxLogWarning(
        L"設定ファイル %s "
        L"を読めません．（%s）既定の設定を使い，終了時にもこのファイルは書き換えません．",
        path, SystemReason(error));
    // A file that is there but may not be read would be replaced unseen; anything that is
    // not a regular file is left alone by the save anyway, which then says so.
    if (keepFile) *keepFile = error == EACCES || error == EPERM;
  }
  if (bytes && bytes->size() > kMaxSettingsBytes) {
    wxLogWarning(
        L"設定ファイル %s "
        L"は大きすぎるので読みません．既定の設定を使い，終了時にもこのファイルは書き換えません．",
        path);
    if (keepFile) *keepFile = true;
    bytes.reset();
  }
  bool whole = true;
  const wxString text = bytes ? SettingsTextFromBytes(*bytes, &whole) : wxString();
  const wxScopedCharBuffer utf8 = text.utf8_str();
  wxMemoryInputStream stream(utf8.data(), utf8.length());
  std::unique_ptr<wxFileConfig> config;
  {
    ReadingLog reading;
    config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    whole = whole && !reading.Failed();
  }
  config->SetRecordDefaults(false);
  // Nothing is saved but by FlushSettingsStore, which keeps a symlink and a read-only file.
  config->DisableAutoSave();
  MendHandTypedValues(*config, text);
  // What was not read would be lost when the settings are written at the end: the file's
  // bytes are kept aside first, or else the file is not written.
  if (bytes && !whole) {
    if (const std::optional<wxString> kept = KeepUnreadFile(path, *bytes)) {
      wxLogWarning(
          L"設定ファイル %s には読めない部分があったので，元のファイルを %s に残しました．", path,
          *kept);
    } else {
      wxLogWarning(
          L"設定ファイル %s "
          L"には読めない部分があり，元のファイルを残す場所もないので，終了時にも書き換えません．",
          path);
      if (keepFile) *keepFile = true;
    }
  }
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

namespace {
template <typename T>
Setting<T> InGroup(const wxString& path, const Setting<T>& setting) {
  return Setting<T>{KeyIn(path, setting.key), setting.def};
}

wxString StepKey(const wxString& path, const wxString& prefix, size_t step) {
  return KeyIn(path, prefix + wxString::Format(wxS("%zu"), step));
}

// A key that holds its default is not written, and one left from before goes: a file that
// never had it stays as it was.
template <typename T>
void WriteUnlessDefault(wxConfigBase& config, const Setting<T>& setting, const T& value) {
  if (value != setting.def)
    Write(config, setting, value);
  else if (config.HasEntry(setting.key))
    config.DeleteEntry(setting.key, false);
}
}  // namespace

void ReadCommandKeys(const wxConfigBase& config, const wxString& path, ExecSettings& command) {
  command.exec = Read(config, InGroup(path, keys::kExec));
  command.option = Read(config, InGroup(path, keys::kOption));
  command.extension = Read(config, InGroup(path, keys::kExtension));
  command.output_ext = Read(config, InGroup(path, keys::kOutputExt));
  command.output_pipe = Read(config, InGroup(path, keys::kOutputPipe));
  command.made_ext = Read(config, InGroup(path, keys::kMadeExt));
  command.output_dir = Read(config, InGroup(path, keys::kOutputDir));
  command.time_limit = std::max(0, Read(config, InGroup(path, keys::kTimeLimit)));
  command.more_steps.clear();
  for (size_t step = 2;; ++step) {
    wxString program;
    if (!config.Read(StepKey(path, keys::kStepExecPrefix, step), &program)) break;
    if (wxString(program).Trim(true).Trim(false).empty()) break;
    command.more_steps.push_back(
        ExecStep{program, config.Read(StepKey(path, keys::kStepOptionPrefix, step), wxString())});
  }
}

void WriteCommandKeys(wxConfigBase& config, const wxString& path, const ExecSettings& command) {
  Write(config, InGroup(path, keys::kExec), command.exec);
  Write(config, InGroup(path, keys::kOption), command.option);
  Write(config, InGroup(path, keys::kExtension), command.extension);
  Write(config, InGroup(path, keys::kOutputExt), command.output_ext);
  Write(config, InGroup(path, keys::kOutputPipe), command.output_pipe);
  Write(config, InGroup(path, keys::kMadeExt), command.made_ext);
  WriteUnlessDefault(config, InGroup(path, keys::kOutputDir), command.output_dir);
  WriteUnlessDefault(config, InGroup(path, keys::kTimeLimit), command.time_limit);
  size_t step = 2;
  for (const ExecStep& s : command.more_steps) {
    config.Write(StepKey(path, keys::kStepExecPrefix, step), s.exec);
    config.Write(StepKey(path, keys::kStepOptionPrefix, step), s.option);
    ++step;
  }
  // The steps the command had before and has no more.
  for (;; ++step) {
    bool had = false;
    for (const wxString& prefix : {keys::kStepExecPrefix, keys::kStepOptionPrefix}) {
      const wxString key = StepKey(path, prefix, step);
      if (!config.HasEntry(key)) continue;
      had = true;
      config.DeleteEntry(key, false);
    }
    if (!had) break;
  }
}

StartupSettings ReadStartupSettings(const wxConfigBase& config) {
  StartupSettings s;
  s.x = Read(config, keys::kPositionX);
  s.y = Read(config, keys::kPositionY);
  s.width = Read(config, keys::kSizeX);
  s.height = Read(config, keys::kSizeY);
  for (size_t c = 0; c < kColumns.size(); ++c) s.columns[c] = Read(config, *kColumns[c].width);
  ReadCommandKeys(config, wxString(), s.exec);
  s.exec.jobs = Read(config, keys::kJobs);
  s.exec.skip_up_to_date = Read(config, keys::kSkipUpToDate) != 0;
  s.exec.notify_after = Read(config, keys::kNotifyAfter);
  s.exec.folder_own_extension = Read(config, keys::kFolderOwnExtension) != 0;
  s.exec.watch_folders = Read(config, keys::kWatchFolders) != 0;
  s.commands = ReadNamedCommands(config, s.exec);
  return s;
}

void WriteStartupSettings(wxConfigBase& config, const StartupSettings& s) {
  Write(config, keys::kPositionX, s.x);
  Write(config, keys::kPositionY, s.y);
  Write(config, keys::kSizeX, s.width);
  Write(config, keys::kSizeY, s.height);
  for (size_t c = 0; c < kColumns.size(); ++c) Write(config, *kColumns[c].width, s.columns[c]);
  WriteCommandKeys(config, wxString(), s.exec);
  Write(config, keys::kJobs, s.exec.jobs);
  Write(config, keys::kSkipUpToDate, s.exec.skip_up_to_date ? 1 : 0);
  Write(config, keys::kNotifyAfter, s.exec.notify_after);
  Write(config, keys::kFolderOwnExtension, s.exec.folder_own_extension ? 1 : 0);
  Write(config, keys::kWatchFolders, s.exec.watch_folders ? 1 : 0);
  WriteCommandGroups(config, s.commands);
}

NamedCommands ReadNamedCommands(const wxConfigBase& config, const ExecSettings& globals) {
  ExecSettings current = globals;
  ReadCommandKeys(config, wxString(), current);
  const wxString currentName = Read(config, keys::kCommandName);
  std::vector<NamedCommand> commands;
  size_t currentPlace = 0;
  bool placed = false;
  unsigned long expected = 1;
  for (const auto& [number, group] : CommandGroups(config)) {
    if (!placed && number > expected) {  // the current command's own number
      currentPlace = commands.size();
      placed = true;
    }
    expected = number + 1;
    commands.push_back(GroupCommand(config, group, globals));
  }
  commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(currentPlace),
                  NamedCommand{currentName, current});
  return NamedCommands(std::move(commands), currentPlace);
}

void WriteCommandGroups(wxConfigBase& config, const NamedCommands& commands) {
  for (const auto& [number, group] : CommandGroups(config)) config.DeleteGroup(wxS("/") + group);
  const NamedCommand& current = commands.Current();
  if (current.name != keys::kCommandName.def || config.HasEntry(keys::kCommandName.key))
    Write(config, keys::kCommandName, current.name);
  for (size_t i = 0; i < commands.Count(); ++i) {
    if (i == commands.CurrentIndex()) continue;
    const wxString path = wxString::Format(wxS("/%s%zu"), keys::kCommandGroupPrefix, i + 1);
    config.Write(KeyIn(path, keys::kCommandGroupName.key), commands.At(i).name);
    WriteCommandKeys(config, path, commands.At(i).settings);
  }
}

bool ExportCommands(const NamedCommands& commands, const wxString& path, wxString* reason) {
  wxMemoryInputStream nothing("", 0);
  wxFileConfig file(nothing, wxConvUTF8);
  for (size_t i = 0; i < commands.Count(); ++i) {
    const wxString group = wxString::Format(wxS("/%s%zu"), keys::kCommandGroupPrefix, i + 1);
    file.Write(KeyIn(group, keys::kCommandGroupName.key), commands.At(i).name);
    WriteCommandKeys(file, group, commands.At(i).settings);
  }
  wxMemoryOutputStream text;
  if (!file.Save(text, wxConvUTF8)) {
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

std::optional<std::vector<NamedCommand>> ReadCommandFile(const wxString& path, wxString* reason) {
  int error = 0;
  const std::optional<std::string> bytes = ReadRegularFile(path, kMaxSettingsBytes + 1, &error);
  if (!bytes || bytes->size() > kMaxSettingsBytes) {
    if (reason) *reason = bytes ? wxString(L"ファイルが大きすぎます．") : SystemReason(error);
    return std::nullopt;
  }
  const wxString text = SettingsTextFromBytes(*bytes);  // alive as long as its buffer
  const wxScopedCharBuffer utf8 = text.utf8_str();
  wxMemoryInputStream stream(utf8.data(), utf8.length());
  wxFileConfig file(stream, wxConvUTF8);
  std::vector<NamedCommand> commands;
  const ExecSettings base = DefaultExecSettings();
  if (file.HasEntry(keys::kExec.key)) {
    NamedCommand root{Read(file, keys::kCommandName), base};
    ReadCommandKeys(file, wxString(), root.settings);
    commands.push_back(root);
  }
  for (const auto& [number, group] : CommandGroups(file))
    commands.push_back(GroupCommand(file, group, base));
  if (commands.empty()) {
    if (reason) *reason = wxString(L"コマンドが書かれていません．");
    return std::nullopt;
  }
  return commands;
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
