/*
 * Keeps an ordered list of commands in which one is current, and supplies ready-made commands and
 * list labels. Names are trimmed, non-empty and unique: the constructor, Duplicate and Import
 * settle a clash through FreeName, while Add and Rename refuse it through NameProblem. Each change
 * to the list also keeps m_current a valid index, which Current() relies on without checking.
 */
#include "settings/NamedCommands.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/SettingKeys.h"

wxString DefaultCommandName() { return keys::kCommandName.def; }

namespace {
wxString Trimmed(wxString text) { return text.Trim(true).Trim(false); }

// "base (N)" with N of 2 or more: the bare base; anything else as it is.
wxString WithoutNumber(const wxString& name) {
  // For "a (3)" the blank is at 1, so one digit is read from 3 and "a" comes back. "a (1)" stays
  // whole, as numbering starts at 2.
  if (!name.EndsWith(wxS(")"))) return name;
  const size_t open = name.rfind(wxS(" ("));
  if (open == wxString::npos || open == 0) return name;
  const wxString digits = name.substr(open + 2, name.length() - open - 3);
  unsigned long n = 0;
  if (digits.empty() || !digits.IsNumber() || !digits.ToULong(&n) || n < 2) return name;
  return name.substr(0, open);
}
}  // namespace

NamedCommands::NamedCommands() : m_commands{{DefaultCommandName(), DefaultExecSettings()}} {}

NamedCommands::NamedCommands(std::vector<NamedCommand> commands, size_t current) {
  if (commands.empty()) commands.push_back({DefaultCommandName(), DefaultExecSettings()});
  m_current = current < commands.size() ? current : 0;
  for (size_t i = 0; i < commands.size(); ++i) {
    commands[i].name = Trimmed(commands[i].name);
    if (commands[i].name.empty()) commands[i].name = wxString::Format(L"コマンド %zu", i + 1);
  }
  // The current command keeps its name; the others give way in their order.
  m_commands = {commands[m_current]};
  // FreeName sees only the commands accepted so far. Names x, x, "x (2)" with the first current
  // become x, "x (2)", "x (3)".
  for (size_t i = 0; i < commands.size(); ++i)
    if (i != m_current) m_commands.push_back({FreeName(commands[i].name), commands[i].settings});
  // Moves the current command from the front back to its own place. With A, B, C and C current,
  // the list is C, A, B here and A, B, C afterwards.
  std::rotate(m_commands.begin(), m_commands.begin() + 1,
              m_commands.begin() + static_cast<std::ptrdiff_t>(m_current) + 1);
}

std::vector<wxString> NamedCommands::Names() const {
  std::vector<wxString> names;
  for (const NamedCommand& command : m_commands) names.push_back(command.name);
  return names;
}

std::optional<size_t> NamedCommands::Find(const wxString& name) const {
  for (size_t i = 0; i < m_commands.size(); ++i)
    if (m_commands[i].name == name) return i;
  return std::nullopt;
}

bool NamedCommands::MakeCurrent(size_t index) {
  if (index >= m_commands.size()) return false;
  m_current = index;
  return true;
}

void NamedCommands::SetSettings(size_t index, const ExecSettings& settings) {
  // at() throws std::out_of_range for a bad index instead of returning a failure.
  m_commands.at(index).settings = settings;
}

wxString NamedCommands::NameProblem(const wxString& name, std::optional<size_t> index) const {
  const wxString trimmed = Trimmed(name);
  if (trimmed.empty()) return wxString(L"コマンドの名前が空です．");
  const std::optional<size_t> taken = Find(trimmed);
  // A command may keep its own name. With no index given, every match counts as taken, because an
  // empty optional equals no place.
  if (taken && taken != index)
    return wxString::Format(L"「%s」という名前のコマンドはもうあります．", trimmed);
  return wxString();
}

wxString NamedCommands::FreeName(const wxString& base) const {
  const wxString trimmed = Trimmed(base);
  if (!Find(trimmed)) return trimmed;
  const wxString bare = WithoutNumber(trimmed);
  // Ends because the list is finite, so some number is free. If "a (2)" is taken, the search
  // restarts from "a" and can give "a (3)", not "a (2) (2)".
  for (unsigned n = 2;; ++n) {
    const wxString name = wxString::Format(wxS("%s (%u)"), bare, n);
    if (!Find(name)) return name;
  }
}

std::optional<size_t> NamedCommands::Add(const wxString& name, const ExecSettings& settings) {
  if (!NameProblem(name).empty()) return std::nullopt;
  m_commands.push_back({Trimmed(name), settings});
  return m_commands.size() - 1;
}

size_t NamedCommands::Duplicate(size_t index) {
  // Copied by value, since the insertion below may move the elements.
  NamedCommand copy = m_commands.at(index);
  copy.name = FreeName(copy.name);
  m_commands.insert(m_commands.begin() + static_cast<std::ptrdiff_t>(index) + 1, copy);
  // A current command after the original moves one place down. If the original itself is current,
  // it stays so, not its copy.
  if (m_current > index) ++m_current;
  return index + 1;
}

bool NamedCommands::Rename(size_t index, const wxString& name) {
  if (index >= m_commands.size() || !NameProblem(name, index).empty()) return false;
  m_commands[index].name = Trimmed(name);
  return true;
}

bool NamedCommands::Remove(size_t index) {
  if (m_commands.size() < 2 || index >= m_commands.size()) return false;
  m_commands.erase(m_commands.begin() + static_cast<std::ptrdiff_t>(index));
  // The size is the one after erasing. With three commands and the last both current and removed,
  // m_current is 2 and the size 2, so it becomes 1. Removing a current command elsewhere leaves
  // the index, now that of its successor.
  if (m_current > index || m_current == m_commands.size()) --m_current;
  return true;
}

std::vector<std::pair<wxString, wxString>> NamedCommands::Import(
    const std::vector<NamedCommand>& commands) {
  std::vector<std::pair<wxString, wxString>> renamed;
  for (const NamedCommand& command : commands) {
    wxString given = Trimmed(command.name);
    if (given.empty()) given = wxString(L"コマンド");
    const wxString name = FreeName(given);
    // Compared with the untrimmed name, so a name that only lost blanks is reported too.
    if (name != command.name) renamed.emplace_back(command.name, name);
    // Appended before the next name is chosen, so duplicates within the imported commands are also
    // told apart. The current command stays as it was.
    m_commands.push_back({name, command.settings});
  }
  return renamed;
}

std::vector<NamedCommand> ReadyCommands() {
  // The program, its options, the extension it takes, the output's extension and the text
  // before the output name, the extension of what it makes beside its input.
  const struct {
    const wchar_t* name;
    const wchar_t* exec;
    const wchar_t* option;
    const wchar_t* extension;
    const wchar_t* output_ext;
    const wchar_t* output_pipe;
    const wchar_t* made_ext;
  } ready[] = {
      {L"DVI → PDF (dvipdfmx)", L"dvipdfmx", L"", L"dvi", L"", L"", L"pdf"},
      {L"DVI → PS (dvips)", L"dvips", L"", L"dvi", L"ps", L" -o ", L""},
      {L"PS → PDF (ps2pdf)", L"ps2pdf", L"", L"ps", L"pdf", L" ", L""},
      {L"EPS → PDF (epstopdf)", L"epstopdf", L"", L"eps", L"", L"", L"pdf"},
      {L"PDF の余白を切り取る (pdfcrop)", L"pdfcrop", L"", L"pdf", L"", L"", L""},
      {L"PDF → PNG (pdftoppm)", L"pdftoppm", L"-png {} {.}", L"pdf", L"", L"", L""},
      // Windows has a convert of its own (for file systems); ImageMagick's is magick there.
      {L"画像を半分の大きさに (convert)", kWindowsRules ? L"magick" : L"convert",
       L"{} -resize 50% {.}-small.png", L"png", L"", L"", L""},
  };
  std::vector<NamedCommand> commands;
  for (const auto& r : ready) {
    // Starting from the defaults gives the fields not set below their usual values. An empty
    // made_ext leaves the up-to-date skip to output_ext, and where both are empty, as for pdfcrop,
    // no row is skipped.
    ExecSettings s = DefaultExecSettings();
    s.exec = r.exec;
    s.option = r.option;
    s.extension = r.extension;
    s.output_ext = r.output_ext;
    s.output_pipe = r.output_pipe;
    s.made_ext = r.made_ext;
    commands.push_back({r.name, s});
  }
  return commands;
}

wxString CommandLabel(const NamedCommand& command, bool programFound) {
  // The mark is only in the returned label; the stored name, which Find compares, stays unmarked.
  return programFound ? command.name : command.name + wxString(L"（見つかりません）");
}
