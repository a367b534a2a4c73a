// The main window's named commands: the command menu that makes one current, and the
// export and import of commands to a file.
#include <wx/utils.h>

#include "app/MainFrame.h"
#include "app/Settings.h"
#include "core/Constants.h"
#include "core/Messages.h"
#include "exec/ProgramLookup.h"

namespace {
// The commands the menu can list, one id each.
constexpr size_t kMenuCommands = ID_COMMAND_LAST - ID_COMMAND_FIRST + 1;
// Commands from the first have Ctrl-1 … Ctrl-9.
constexpr size_t kKeyedCommands = 9;

// A name as a menu item's text: "&" stays a character, a tab starts no key.
wxString MenuText(const wxString& label) {
  wxString text = label;
  // "R&D" becomes "R&&D", which the menu shows as "R&D" instead of underlining the D.
  text.Replace(wxS("&"), wxS("&&"));
  text.Replace(wxS("\t"), wxS(" "));
  return text;
}

wxString CommandFileWildcard() {
  return wxString(L"コマンドファイル(*.ini)|*.ini|全てのファイル(*.*)|") +
         (kWindowsRules ? wxS("*.*") : wxS("*"));
}
}  // namespace

// The current command's latest settings are in m_execSettings, and its entry in m_commands may be
// behind. The copy returned here has them written back, so code that saves, exports or switches
// commands must start from this and not from m_commands.
NamedCommands vaVorUriri::GetCommands() const {
  NamedCommands commands = m_commands;
  commands.SetSettings(commands.CurrentIndex(), m_execSettings);
  return commands;
}

void vaVorUriri::SetCommands(NamedCommands commands) {
  m_commands = std::move(commands);
  // The old m_execSettings is still an input here, so it must not be overwritten before this call.
  // The new list has to be in place already, because Current() reads from it.
  m_execSettings = WithGlobalsOf(m_commands.Current().settings, m_execSettings);
  FillCommandMenu();
}

bool vaVorUriri::CommandProgramFound(const ExecSettings& settings) const {
  wxString path;
  wxGetEnv(wxS("PATH"), &path);
  return ProgramFound(settings, m_startFolder, path);
}

void vaVorUriri::FillCommandMenu() {
  // The items behind move up after each removal, so position 0 is the one to destroy until none is
  // left.
  while (m_commandMenu->GetMenuItemCount() > 0)
    m_commandMenu->Destroy(m_commandMenu->FindItemByPosition(0));
  // Item i gets the id ID_COMMAND_FIRST + i, and OnChooseCommand subtracts the same base to find
  // the command again. Commands past the id range stay in the list but get no item.
  for (size_t i = 0; i < m_commands.Count() && i < kMenuCommands; ++i) {
    const NamedCommand& command = m_commands.At(i);
    wxString text = MenuText(CommandLabel(command, CommandProgramFound(command.settings)));
    // Index 0 gets Ctrl-1 and index 8 gets Ctrl-9; index 9 and later get no key.
    if (i < kKeyedCommands) text += wxString::Format(wxS(" \tCtrl-%zu"), i + 1);
    m_commandMenu->AppendRadioItem(ID_COMMAND_FIRST + static_cast<int>(i), text);
  }
  m_commandMenu->Check(ID_COMMAND_FIRST + static_cast<int>(m_commands.CurrentIndex()), true);
  m_commandMenu->AppendSeparator();
  m_commandMenu->Append(ID_EXPORT_COMMANDS, L"コマンドを書き出す… \tCtrl-Shift-X", wxString());
  m_commandMenu->Append(ID_IMPORT_COMMANDS, L"コマンドを読み込む… \tCtrl-Shift-O", wxString());
  // The bindings are worked out again only now, when the new items and their keys are in the menu.
  m_menuKeys = MenuKeyBindings(*m_menuBar);
  UpdateCommandStates();
  // The title names the current command, unless it is the default one.
  const wxString& name = m_commands.Current().name;
  SetTitle(name == DefaultCommandName() ? kAppName
                                        : wxString::Format(wxS("%s - %s"), kAppName, name));
}

void vaVorUriri::OnChooseCommand(wxCommandEvent& event) {
  const size_t index = static_cast<size_t>(event.GetId() - ID_COMMAND_FIRST);
  // GetCommands stores the working settings under the outgoing command before MakeCurrent moves
  // the index. The other way round they would overwrite the chosen command's settings.
  NamedCommands commands = GetCommands();
  if (index >= commands.Count()) return;
  commands.MakeCurrent(index);
  SetCommands(std::move(commands));
  LogLine(this, wxString());
  LogLine(this, wxString::Format(L"コマンド「%s」を使います．", m_commands.Current().name));
  ReportExecSettings();
}

void vaVorUriri::OnExportCommands(wxCommandEvent& WXUNUSED(event)) {
  const std::optional<wxString> path = m_pickers.chooseSaveFile(
      this, wxString(L"コマンドを書き出す"), CommandFileWildcard(), wxString());
  if (!path) return;
  const NamedCommands commands = GetCommands();
  wxString reason;
  if (!ExportCommands(commands, *path, &reason)) {
    LogLine(this, wxString::Format(L"コマンドを %s に書き出せませんでした．（%s）", *path, reason));
    return;
  }
  LogLine(this,
          wxString::Format(L"%zu 個のコマンドを %s に書き出しました．", commands.Count(), *path));
}

void vaVorUriri::OnImportCommands(wxCommandEvent& WXUNUSED(event)) {
  const std::optional<wxArrayString> paths = m_pickers.chooseFiles(
      this, wxString(L"コマンドを読み込む"), CommandFileWildcard(), wxString());
  if (!paths || paths->empty()) return;
  // Each file stands alone: one that can't be read is logged and the loop goes on to the next.
  for (const wxString& path : *paths) {
    wxString reason;
    const std::optional<std::vector<NamedCommand>> read = ReadCommandFile(path, &reason);
    if (!read) {
      LogLine(this,
              wxString::Format(L"%s からコマンドを読み込めませんでした．（%s）", path, reason));
      continue;
    }
    // The list is fetched anew for each file, so names brought in by an earlier file count as
    // taken for the later ones.
    NamedCommands commands = GetCommands();
    // A name the list has already is never overwritten: the command comes in renamed.
    for (const auto& [given, taken] : commands.Import(*read))
      LogLine(this,
              wxString::Format(
                  L"コマンド「%s」は同じ名前のコマンドがあるので，「%s」として読み込みました．",
                  given, taken));
    SetCommands(std::move(commands));
    LogLine(this,
            wxString::Format(L"%s から %zu 個のコマンドを読み込みました．", path, read->size()));
  }
}
