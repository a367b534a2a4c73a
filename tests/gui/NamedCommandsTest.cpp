// Named commands in the real frame: the command menu and its keys, the list in the command
// settings dialog, export and import, and kelvane.ini across starts.
#include <sys/stat.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "SettingsDialogExpectations.h"
#include "app/Settings.h"
#include "core/TextUtil.h"
#include "support/CommandSamples.h"
#include "support/Platform.h"

// The name dialog of 追加 and 名前の変更: types `text`, then ends as its button does.
template <>
class wxExpectModal<wxTextEntryDialog> : public wxExpectModalBase<wxTextEntryDialog> {
 public:
  wxExpectModal(wxString text, int id) : m_text(std::move(text)), m_id(id) {}

 protected:
  int OnInvoked(wxTextEntryDialog* dlg) const override {
    dlg->SetValue(m_text);
    return m_id;
  }

 private:
  wxString m_text;
  int m_id;
};

namespace {
using NamedCommandsFrame = FrameTest;

// The command settings dialog, handled by `act`, which returns the button that ends it.
class ActOnExecDialog : public wxExpectModalBase<ExecDialog, ActOnExecDialog> {
 public:
  explicit ActOnExecDialog(std::function<int(ExecDialog*)> act) : m_act(std::move(act)) {}

 protected:
  int OnInvoked(ExecDialog* dlg) const override { return m_act(dlg); }

 private:
  std::function<int(ExecDialog*)> m_act;
};

// A click on the command list's row, as the list sends it.
void SelectCommand(ExecDialog* dlg, int row) {
  wxListBox* list = dlg->GetCommandList();
  list->SetSelection(row);
  wxCommandEvent click(wxEVT_LISTBOX, list->GetId());
  click.SetEventObject(list);
  click.SetInt(row);
  list->ProcessWindowEvent(click);
}

void Click(ExecDialog* dlg, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(dlg->FindWindow(id));
  dlg->ProcessWindowEvent(click);
}

std::vector<wxString> ListTexts(wxListBox* list) {
  std::vector<wxString> texts;
  for (unsigned i = 0; i < list->GetCount(); ++i) texts.push_back(list->GetString(i));
  return texts;
}

// A first start's names: the default command, then the ready ones.
std::vector<wxString> FirstStartNames() {
  std::vector<wxString> names{L"標準"};
  for (const NamedCommand& c : ReadyCommands()) names.push_back(c.name);
  return names;
}

// Work that holds the list until told to end.
class HeldWork : public BusyWork {
 public:
  explicit HeldWork(const bool& ended) : m_ended(ended) {}
  void RequestStop() override {}
  bool Update() override { return m_ended; }

 private:
  const bool& m_ended;
};

// Sets PATH for one test and puts it back.
class PathSetting {
 public:
  explicit PathSetting(const wxString& path) : m_had(wxGetEnv("PATH", &m_old)) {
    wxSetEnv("PATH", path);
  }
  ~PathSetting() { m_had ? wxSetEnv("PATH", m_old) : wxUnsetEnv("PATH"); }

 private:
  wxString m_old;
  bool m_had;
};

TEST_F(NamedCommandsFrame, AFirstStartOffersTheReadyCommandsMarkedWhereTheProgramIsMissing) {
  if (kOnWindows) GTEST_SKIP() << "a shell script stands in for the program";
  // Only dvips is there, in the start folder; nothing else is on the PATH.
  ScratchDir emptyBin;
  ASSERT_TRUE(WriteBytes(*m_start / "dvips", "#!/bin/sh\n"));
  ASSERT_EQ(chmod(FileNameBytes(*m_start / "dvips").c_str(), 0755), 0);
  PathSetting path(emptyBin.Path());
  Start();
  const NamedCommands commands = m_frame->GetCommands();
  EXPECT_EQ(commands.Names(), FirstStartNames());
  EXPECT_EQ(commands.CurrentIndex(), 0u);
  EXPECT_TRUE(m_frame->GetExecSettings() == DefaultExecSettings());
  EXPECT_EQ(m_frame->GetTitle(), wxString("Kelvane"));
  wxMenu* menu = m_frame->GetMenuBar()->GetMenu(2);
  for (size_t i = 0; i < commands.Count(); ++i) {
    const wxString label =
        menu->FindItem(ID_COMMAND_FIRST + static_cast<int>(i))->GetItemLabelText();
    const bool missing = commands.At(i).settings.exec != "dvips";
    EXPECT_EQ(label.Contains(L"（見つかりません）"), missing) << label;
  }
  // The same marks in the dialog's list.
  std::vector<wxString> listed;
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), ActOnExecDialog([&](ExecDialog* dlg) {
                  listed = ListTexts(dlg->GetCommandList());
                  return wxID_CANCEL;
                }));
  ASSERT_EQ(listed.size(), commands.Count());
  for (size_t i = 0; i < listed.size(); ++i)
    EXPECT_EQ(listed[i], CommandLabel(commands.At(i), commands.At(i).settings.exec == "dvips"));

  // A later start with a kelvane.ini adds no ready command again.
  Close();
  Start();
  EXPECT_EQ(m_frame->GetCommands().Names(), FirstStartNames());
}

TEST_F(NamedCommandsFrame, CtrlDigitsAndTheMenuMakeACommandCurrentKeepingTheRunSettings) {
  Start();
  m_frame->GetExecSettings().jobs = 3;
  m_frame->GetExecSettings().option = L"-typed";
  const std::vector<NamedCommand> ready = ReadyCommands();
  wxMenu* menu = m_frame->GetMenuBar()->GetMenu(2);
  // Ctrl-2 pressed for real in the list, then Ctrl-1 in the log pane.
  ASSERT_TRUE(Press(List(), '2', wxMOD_CONTROL,
                    [&] { return m_frame->GetExecSettings().exec == ready[0].settings.exec; }));
  EXPECT_EQ(m_frame->GetCommands().CurrentIndex(), 1u);
  EXPECT_EQ(m_frame->GetExecSettings().jobs, 3);
  EXPECT_EQ(m_frame->GetTitle(), L"Kelvane - " + ready[0].name);
  EXPECT_TRUE(menu->IsChecked(ID_COMMAND_FIRST + 1));
  EXPECT_FALSE(menu->IsChecked(ID_COMMAND_FIRST));
  const std::vector<wxString> log = LogMessages();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], wxString::Format(L"コマンド「%s」を使います．", ready[0].name));
  EXPECT_EQ(log[2], L"実行コマンド : " + ready[0].settings.exec);

  ASSERT_TRUE(Press(m_frame->GetLogPane(), '1', wxMOD_CONTROL,
                    [&] { return m_frame->GetCommands().CurrentIndex() == 0; }));
  // What was typed into the first command is still its own.
  EXPECT_EQ(m_frame->GetExecSettings().option, wxString(L"-typed"));
  EXPECT_EQ(m_frame->GetExecSettings().exec, DefaultExecSettings().exec);
  EXPECT_EQ(m_frame->GetTitle(), wxString("Kelvane"));
  EXPECT_TRUE(menu->IsChecked(ID_COMMAND_FIRST));

  // The menu's own event, as choosing the item sends it.
  Menu(ID_COMMAND_FIRST + 2);
  EXPECT_EQ(m_frame->GetExecSettings().exec, ready[1].settings.exec);
  EXPECT_EQ(m_frame->GetExecSettings().output_pipe, ready[1].settings.output_pipe);
  EXPECT_EQ(m_frame->GetExecSettings().jobs, 3);
}

TEST_F(NamedCommandsFrame, NoCommandIsChosenWhileWorkHasTheList) {
  Start();
  bool ended = false;
  m_frame->StartBusy(std::make_unique<HeldWork>(ended));
  wxMenu* menu = m_frame->GetMenuBar()->GetMenu(2);
  EXPECT_FALSE(menu->IsEnabled(ID_COMMAND_FIRST + 1));
  EXPECT_FALSE(menu->IsEnabled(ID_IMPORT_COMMANDS));
  Menu(ID_COMMAND_FIRST + 1);
  EXPECT_TRUE(PressFirst(List(), '3', wxMOD_CONTROL));
  PumpPending();
  EXPECT_EQ(m_frame->GetCommands().CurrentIndex(), 0u);
  EXPECT_TRUE(m_frame->GetExecSettings() == DefaultExecSettings());
  ended = true;
  wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }));
  EXPECT_TRUE(menu->IsEnabled(ID_COMMAND_FIRST + 1));
  Menu(ID_COMMAND_FIRST + 1);
  EXPECT_EQ(m_frame->GetCommands().CurrentIndex(), 1u);
}

// The dialog's list: edits of each command kept while another is selected; 追加, 複製,
// 名前の変更 (a name taken is refused), 削除 after one question; OK keeps it all and makes
// the selected command current.
TEST_F(NamedCommandsFrame, TheDialogEditsEveryCommandAndOkKeepsAll) {
  Start();
  const std::vector<NamedCommand> ready = ReadyCommands();
  std::vector<wxString> seen;  // the program field as each step left it
  std::vector<wxString> listed;
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), ActOnExecDialog([&](ExecDialog* dlg) {
                  EXPECT_EQ(dlg->GetCommandList()->GetSelection(), 0);
                  dlg->GetExecField()->SetValue(L"edited-standard");
                  SelectCommand(dlg, 1);
                  seen.push_back(dlg->GetExecField()->GetValue());
                  dlg->GetOptionField()->SetValue(L"-V 5");
                  SelectCommand(dlg, 0);
                  seen.push_back(dlg->GetExecField()->GetValue());
                  Click(dlg, ExecDialog::ID_ADD_COMMAND);  // named tex2pdf
                  seen.push_back(dlg->GetExecField()->GetValue());
                  dlg->GetExecField()->SetValue(L"platex");
                  Click(dlg, ExecDialog::ID_DUPLICATE_COMMAND);  // tex2pdf (2)
                  seen.push_back(dlg->GetExecField()->GetValue());
                  Click(dlg, ExecDialog::ID_RENAME_COMMAND);  // a taken name, then TeX → PDF
                  Click(dlg, ExecDialog::ID_DELETE_COMMAND);  // answered No
                  Click(dlg, ExecDialog::ID_DELETE_COMMAND);  // answered Yes
                  listed = ListTexts(dlg->GetCommandList());
                  SelectCommand(dlg, 1);
                  return wxID_OK;
                }),
                wxExpectModal<wxTextEntryDialog>(L"tex2pdf", wxID_OK),
                wxExpectModal<wxTextEntryDialog>(L" " + ready[1].name + L" ", wxID_OK),
                wxExpectModal<wxMessageDialog>(wxID_OK),
                wxExpectModal<wxTextEntryDialog>(L"TeX → PDF", wxID_OK),
                wxExpectModal<wxMessageDialog>(wxID_NO), wxExpectModal<wxMessageDialog>(wxID_YES));
  EXPECT_EQ(seen,
            (std::vector<wxString>{ready[0].settings.exec, L"edited-standard", L"", L"platex"}));
  std::vector<wxString> names = FirstStartNames();
  names.push_back(L"tex2pdf");
  EXPECT_EQ(listed.size(), names.size());
  const NamedCommands commands = m_frame->GetCommands();
  EXPECT_EQ(commands.Names(), names);
  EXPECT_EQ(commands.CurrentIndex(), 1u);
  EXPECT_EQ(commands.At(0).settings.exec, wxString(L"edited-standard"));
  EXPECT_EQ(commands.At(names.size() - 1).settings.exec, wxString(L"platex"));
  EXPECT_EQ(m_frame->GetExecSettings().exec, ready[0].settings.exec);
  EXPECT_EQ(m_frame->GetExecSettings().option, wxString(L"-V 5"));
  EXPECT_EQ(m_frame->GetTitle(), L"Kelvane - " + ready[0].name);
  EXPECT_TRUE(m_frame->GetMenuBar()->GetMenu(2)->IsChecked(ID_COMMAND_FIRST + 1));
  EXPECT_NE(m_frame->GetMenuBar()->FindItem(ID_COMMAND_FIRST + static_cast<int>(names.size()) - 1),
            nullptr);
  const std::vector<wxString> log = LogMessages();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      wxString::Format(L"コマンド「%s」を使います．", ready[0].name)),
            log.end());
}

TEST_F(NamedCommandsFrame, CancelKeepsNoEditOfAnyCommand) {
  Start();
  const NamedCommands before = m_frame->GetCommands();
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), ActOnExecDialog([&](ExecDialog* dlg) {
                  dlg->GetExecField()->SetValue(L"x");
                  SelectCommand(dlg, 2);
                  dlg->GetExecField()->SetValue(L"y");
                  Click(dlg, ExecDialog::ID_DUPLICATE_COMMAND);
                  Click(dlg, ExecDialog::ID_DELETE_COMMAND);
                  return wxID_CANCEL;
                }),
                wxExpectModal<wxMessageDialog>(wxID_YES));
  const NamedCommands after = m_frame->GetCommands();
  EXPECT_EQ(after.Names(), before.Names());
  EXPECT_EQ(after.CurrentIndex(), 0u);
  for (size_t i = 0; i < after.Count(); ++i)
    EXPECT_TRUE(after.At(i).settings == before.At(i).settings) << i;
  EXPECT_TRUE(LogMessages().empty());
}

TEST_F(NamedCommandsFrame, SeveralCommandsComeBackAtTheNextStartWithTheCurrentOne) {
  SKIP_ON_WINDOWS("the expected lines end in LF; Windows writes CR LF");
  ASSERT_TRUE(WriteBytes(*m_start / "kelvane.ini", "jobs=2\nexec=dvips\n"));
  Start();
  NamedCommands commands = m_frame->GetCommands();
  ASSERT_TRUE(commands.Add(L"TeX → DVI", Command(L"platex", L"-kanji=utf8 {}", L"tex")));
  ASSERT_TRUE(commands.Add(L"三", DefaultExecSettings()));
  ASSERT_TRUE(commands.Rename(0, L"PS"));
  commands.MakeCurrent(1);
  m_frame->SetCommands(commands);
  EXPECT_EQ(m_frame->GetExecSettings().jobs, 2);
  Close();
  const std::string ini = ReadBytes(*m_start / "kelvane.ini");
  EXPECT_NE(ini.find("exec=platex\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find(FileNameBytes(L"command_name=TeX → DVI\n")), std::string::npos) << ini;
  EXPECT_NE(ini.find("[command_1]\nname=PS\nexec=dvips\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find(FileNameBytes(L"[command_3]\nname=三\n")), std::string::npos) << ini;

  Start();
  const NamedCommands back = m_frame->GetCommands();
  EXPECT_EQ(back.Names(), (std::vector<wxString>{L"PS", L"TeX → DVI", L"三"}));
  EXPECT_EQ(back.CurrentIndex(), 1u);
  EXPECT_EQ(m_frame->GetExecSettings().option, wxString(L"-kanji=utf8 {}"));
  EXPECT_EQ(m_frame->GetExecSettings().jobs, 2);
  EXPECT_EQ(m_frame->GetTitle(), wxString(L"Kelvane - TeX → DVI"));
  // Ctrl-1 keeps meaning the first command whichever is current.
  Menu(ID_COMMAND_FIRST);
  EXPECT_EQ(m_frame->GetExecSettings().exec, wxString(L"dvips"));
}

TEST_F(NamedCommandsFrame, ExportedCommandsImportIntoAFreshStartFolderRenamedOnClashes) {
  Start();
  NamedCommands commands = m_frame->GetCommands();
  const ExecSettings mine = Command(L"/opt/tex/bin/ptex2pdf", L"-l -ot \"-kanji=utf8\"", L"tex");
  ASSERT_TRUE(commands.Add(L"和文 TeX → PDF", mine));
  m_frame->SetCommands(commands);
  ScratchDir mail;
  const wxString file = mail / L"コマンド.ini";
  m_frame->GetPickers().chooseSaveFile = [&](wxWindow*, const wxString& message, const wxString&,
                                             const wxString&) -> std::optional<wxString> {
    EXPECT_EQ(message, wxString(L"コマンドを書き出す"));
    return file;
  };
  Menu(ID_EXPORT_COMMANDS);
  EXPECT_EQ(LogMessages().back(),
            wxString::Format(L"%zu 個のコマンドを %s に書き出しました．", commands.Count(), file));
  Close();

  // A colleague's first start, in another folder: it has the default and ready commands.
  m_start.reset();  // back to the folder before it, which the next one returns to
  m_start = std::make_unique<ScratchDir>(true);
  Start();
  const size_t had = m_frame->GetCommands().Count();
  m_frame->GetPickers().chooseFiles = [&](wxWindow*, const wxString& message, const wxString&,
                                          const wxString&) -> std::optional<wxArrayString> {
    EXPECT_EQ(message, wxString(L"コマンドを読み込む"));
    wxArrayString paths;
    paths.Add(file);
    return paths;
  };
  Menu(ID_IMPORT_COMMANDS);
  const NamedCommands imported = m_frame->GetCommands();
  ASSERT_EQ(imported.Count(), had + commands.Count());
  // Nothing of the list was overwritten: the clashing names came in as 「名前 (2)」.
  for (size_t i = 0; i < commands.Count(); ++i) {
    const NamedCommand& in = imported.At(had + i);
    const bool clash = commands.At(i).name != L"和文 TeX → PDF";
    EXPECT_EQ(in.name, clash ? commands.At(i).name + L" (2)" : commands.At(i).name);
    EXPECT_TRUE(WithGlobalsOf(in.settings, commands.At(i).settings) == commands.At(i).settings)
        << in.name;
    if (clash) {  // the list's own command of that name is as it was
      EXPECT_TRUE(imported.At(i).settings == commands.At(i).settings) << i;
    }
  }
  EXPECT_EQ(imported.CurrentIndex(), 0u);
  const std::vector<wxString> log = LogMessages();
  EXPECT_EQ(log.back(), wxString::Format(L"%s から %zu 個のコマンドを読み込みました．", file,
                                         commands.Count()));
  EXPECT_NE(
      std::find(
          log.begin(), log.end(),
          L"コマンド「標準」は同じ名前のコマンドがあるので，「標準 (2)」として読み込みました．"),
      log.end());
  // The new commands are in the menu at once, Ctrl-9 the ninth.
  EXPECT_NE(
      m_frame->GetMenuBar()->FindItem(ID_COMMAND_FIRST + static_cast<int>(imported.Count()) - 1),
      nullptr);
  EXPECT_TRUE(m_frame->GetMenuBar()
                  ->GetMenu(2)
                  ->FindItem(ID_COMMAND_FIRST + 8)
                  ->GetItemLabel()
                  .EndsWith(" \tCtrl-9"));
  Menu(ID_COMMAND_FIRST + static_cast<int>(imported.Count()) - 1);
  EXPECT_EQ(m_frame->GetExecSettings().option, mine.option);

  // A file that holds no command changes nothing and says why.
  ASSERT_TRUE(WriteBytes(file, "jobs=1\n"));
  Menu(ID_IMPORT_COMMANDS);
  EXPECT_EQ(m_frame->GetCommands().Count(), imported.Count());
  EXPECT_TRUE(LogMessages().back().StartsWith(file + L" からコマンドを読み込めませんでした．"))
      << LogMessages().back();
}
}  // namespace
