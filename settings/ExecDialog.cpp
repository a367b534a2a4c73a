/*
 * Lets the user edit a list of named commands, with one set of fields that shows the selected
 * command. m_commands holds the stored entries and m_selected says which of them the fields belong
 * to, so what is typed reaches the list only when GetCommands copies the fields into that entry.
 * The handlers that switch, add, duplicate, rename or delete therefore assign GetCommands() to
 * m_commands first, change the list, and end in ShowCommandList, which refills the list box and
 * the fields. The job count, the skip box and the folder options belong to no single command and
 * stay as they are when the selection changes.
 */
#include "settings/ExecDialog.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "core/Accessibility.h"
#include "core/Constants.h"
#include "core/TextUtil.h"
#include "settings/ExecSettings.h"

wxIMPLEMENT_CLASS(ExecDialog, wxDialog);

// The command buttons and the list box sit inside a static box, not directly in the dialog. Their
// events are command events, which travel up through the parents, so this table still receives
// them.
wxBEGIN_EVENT_TABLE(ExecDialog, wxDialog)
  EVT_BUTTON(ExecDialog::ID_BROWSE, ExecDialog::OnBrowse)
  EVT_BUTTON(wxID_OK, ExecDialog::OnOK)
  EVT_BUTTON(wxID_CANCEL, ExecDialog::OnCancel)
  EVT_LISTBOX(ExecDialog::ID_COMMAND_LIST, ExecDialog::OnSelectCommand)
  EVT_BUTTON(ExecDialog::ID_ADD_COMMAND, ExecDialog::OnAddCommand)
  EVT_BUTTON(ExecDialog::ID_DUPLICATE_COMMAND, ExecDialog::OnDuplicateCommand)
  EVT_BUTTON(ExecDialog::ID_RENAME_COMMAND, ExecDialog::OnRenameCommand)
  EVT_BUTTON(ExecDialog::ID_DELETE_COMMAND, ExecDialog::OnDeleteCommand)
wxEND_EVENT_TABLE()

namespace {
wxTextCtrl* NewField(wxWindow* parent, const wxString& text, int width) {
  // The toolkit's own height: a fixed 20 pixels cuts the text off in GTK's entries.
  return new wxTextCtrl(parent, wxID_ANY, text, wxPoint(0, 0), wxSize(width, -1), wxSUNKEN_BORDER,
                        wxDefaultValidator, wxS("text"));
}
}  // namespace

ExecDialog::ExecDialog(wxWindow* parent, const wxString& exec, const wxString& option,
                       const wxString& extension, const wxString& output_ext,
                       const wxString& output_pipe, const wxPoint& pos)
    : wxDialog(parent, wxID_ANY, wxString(L"実行コマンドの設定"), pos, wxSize(300, 350),
               wxDEFAULT_DIALOG_STYLE, wxS("dialog")) {
  wxBusyCursor busy;
  // The fields are made before anything else because the layout below refers to them and
  // CreateCommandBlock reads them. Tab order follows the order of creation, which is why some
  // controls are moved in it later.
  m_execText = NewField(this, exec, 200);
  m_optionText = NewField(this, option, 200);
  m_extensionText = NewField(this, extension, 100);
  m_outputExtText = NewField(this, output_ext, 100);
  m_outputPipeText = NewField(this, output_pipe, 200);
  // As small as its label allows: at a fixed 20 by 20 pixels GTK shows no "..." at all.
  auto* browse = new wxButton(this, ID_BROWSE, wxS("..."), wxPoint(0, 0), wxDefaultSize,
                              wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));

  auto* outer = new wxBoxSizer(wxHORIZONTAL);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBox(this, wxID_ANY, wxString(L"コマンド設定"), wxPoint(20, 20),
                              wxSize(280, 150), 0, wxS("groupBox"));
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  // Three columns: label, field, and a third cell that holds the browse button in the program's
  // row and a blank spacer in the others. Each row must add exactly three cells, or all the rows
  // after it shift sideways.
  auto* grid = new wxFlexGridSizer(3, 3, 0);
  const struct {
    const wchar_t* label;
    wxTextCtrl* field;
  } rows[] = {
      {L"実行コマンド", m_execText},     {L"パラメータ", m_optionText},
      {L"拡張子", m_extensionText},      {L"出力拡張子", m_outputExtText},
      {L"出力パイプ", m_outputPipeText},
  };
  for (const auto& row : rows) {
    auto* label = new wxStaticText(this, wxID_ANY, wxString(row.label), wxDefaultPosition,
                                   wxDefaultSize, 0, wxS("staticText"));
    NameAfterLabel(label, row.field);
    grid->Add(label, 1, wxALL | wxALIGN_RIGHT, 5);
    grid->Add(row.field, 1, wxLEFT, 5);
    if (row.field == m_execText)
      grid->Add(browse, 1, wxRIGHT, 2);
    else
      grid->Add(5, 10, 0, 0, 0);
  }
  browse->MoveAfterInTabOrder(m_execText);  // Tab goes from the program to its "..."
  boxSizer->Add(grid, 0, 0, 0);
  // Beside the extension it keeps to; Tab reaches it after the fields above it.
  m_folderOwnExtension =
      new wxCheckBox(this, wxID_ANY, wxString(L"フォルダからは実行拡張子のファイルだけ追加"));
  m_folderOwnExtension->MoveAfterInTabOrder(m_outputPipeText);
  m_folderOwnExtension->SetToolTip(
      wxString(L"ディレクトリ以下を追加，サブフォルダも含めて追加と，起動時や「このアプリで開く」で"
               L"渡されたフォルダから，実行拡張子のファイルだけをリストに加えます．"));
  boxSizer->Add(m_folderOwnExtension, 0, wxALL, 5);
  top->Add(boxSizer, 0, 0, 0);

  auto* runBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString(L"実行方法"));
  auto* jobsRow = new wxBoxSizer(wxHORIZONTAL);
  auto* jobsLabel = new wxStaticText(runBox->GetStaticBox(), wxID_ANY, wxString(L"同時実行数"));
  jobsRow->Add(jobsLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  m_jobs = new wxSpinCtrl(runBox->GetStaticBox(), wxID_ANY, wxS("1"), wxDefaultPosition,
                          wxDefaultSize, wxSP_ARROW_KEYS, 0, kMaxJobs, 1);
  NameAfterLabel(jobsLabel, m_jobs);
  m_jobs->SetToolTip(wxString(L"0 は CPU のコア数です．"));
  jobsRow->Add(m_jobs, 0, wxALL, 5);
  runBox->Add(jobsRow, 0, 0, 0);
  m_skipUpToDate =
      new wxCheckBox(runBox->GetStaticBox(), wxID_ANY, wxString(L"出力が新しければスキップ"));
  runBox->Add(m_skipUpToDate, 0, wxALL, 5);
  auto* madeRow = new wxBoxSizer(wxHORIZONTAL);
  auto* madeLabel =
      new wxStaticText(runBox->GetStaticBox(), wxID_ANY, wxString(L"作成される出力の拡張子"));
  madeRow->Add(madeLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  m_madeExtText = NewField(runBox->GetStaticBox(), wxString(), 60);
  NameAfterLabel(madeLabel, m_madeExtText);
  m_madeExtText->SetToolTip(
      wxString(L"出力名を渡さないプログラムが入力の隣に作るファイルの拡張子です（dvipdfm なら pdf）．"
               L"空なら出力拡張子を使います．"));
  madeRow->Add(m_madeExtText, 0, wxALL, 5);
  runBox->Add(madeRow, 0, 0, 0);
  m_skipNote = new wxStaticText(runBox->GetStaticBox(), wxID_ANY,
                                wxString(L"出力の拡張子がないので，スキップできません．"));
  runBox->Add(m_skipNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
  for (wxTextCtrl* field : {m_outputExtText, m_madeExtText})
    field->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
      // Typing in either extension field can make skipping possible or impossible, so both run the
      // same check. Skip() lets the event go on to the control's other handlers.
      UpdateSkip();
      event.Skip();
    });
  // The handlers above react to later changes only, so the state for the extension given to the
  // constructor is set here. It has to come after the box, the note and both fields exist, since
  // UpdateSkip touches them all.
  UpdateSkip();
  m_watchFolders = new wxCheckBox(runBox->GetStaticBox(), wxID_ANY,
                                  wxString(L"監視のとき追加したフォルダの新しいファイルも実行"));
  m_watchFolders->SetToolTip(
      wxString(L"「変更を監視して実行」のあいだ，ディレクトリ以下を追加，サブフォルダも含めて追加で"
               L"加えたフォルダに新しくできた実行拡張子のファイルをリストに加えて実行します．"));
  runBox->Add(m_watchFolders, 0, wxALL, 5);
  top->Add(runBox, 0, wxEXPAND | wxTOP, 5);
  // Must come before CreateCommandBlock, which reads the output folder, time limit and step fields
  // that are created here.
  top->Add(CreateStepsBlock(), 0, wxEXPAND | wxTOP, 5);
  // Created last though it stands leftmost: it takes its first command from all the other fields.
  // Its place on screen comes from being added to `outer` before `top`.
  outer->Add(CreateCommandBlock(), 0, wxEXPAND | wxALL, 5);
  outer->Add(top, 1, wxEXPAND | wxALL, 5);
  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(outer, 1, wxEXPAND);
  whole->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxCENTER, 10);
  SetSizer(whole, true);
  SetAutoLayout(true);
  // The size is worked out from the contents and becomes the smallest one allowed, so the 300 by
  // 350 given to the base class does not last.
  whole->SetSizeHints(this);
  whole->Fit(this);
  Centre(wxBOTH);
  AnnounceAsDialog(this);
  m_execText->SetFocus();  // typing goes to the program, not to the OK button
}

wxSizer* ExecDialog::CreateStepsBlock() {
  auto* block = new wxStaticBoxSizer(wxVERTICAL, this, wxString(L"出力とステップ"));
  wxWindow* box = block->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  // Column 1 holds the fields, so spare width goes to them and the labels stay narrow.
  grid->AddGrowableCol(1);
  const auto addLabel = [&](const wchar_t* text) {
    auto* label = new wxStaticText(box, wxID_ANY, wxString(text));
    grid->Add(label, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT, 5);
    return label;
  };
  wxStaticText* dirLabel = addLabel(L"出力フォルダ");
  m_outputDirText = NewField(box, wxString(), 200);
  NameAfterLabel(dirLabel, m_outputDirText);
  m_outputDirText->SetToolTip(
      wxString(L"出力を置くフォルダです．相対パスなら各ファイルのフォルダから見た場所で，"
               L"なければ作ります．空なら入力の隣です．"));
  grid->Add(m_outputDirText, 1, wxALL | wxEXPAND, 5);
  wxStaticText* limitLabel = addLabel(L"制限時間（秒）");
  m_timeLimit = new wxSpinCtrl(box, wxID_ANY, wxS("0"), wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, 0, kMaxTimeLimit, 0);
  NameAfterLabel(limitLabel, m_timeLimit);
  m_timeLimit->SetToolTip(
      wxString(L"1 つのステップがこの秒数を過ぎると終わらせ，結果は「時間切れ」になります．0 "
               L"は制限なしです．"));
  grid->Add(m_timeLimit, 0, wxALL, 5);
  wxStaticText* stepsLabel = addLabel(L"続くステップ");
  m_moreSteps = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, 60),
                               wxTE_MULTILINE | wxSUNKEN_BORDER);
  NameAfterLabel(stepsLabel, m_moreSteps);
  // On GTK a multi-line field is a text view inside a scrolled window: the view is named too.
  NameForAssistiveTechnology(m_moreSteps, stepsLabel->GetLabelText());
  m_moreSteps->SetToolTip(
      wxString(L"前のステップが成功したら続けて実行するプログラムです．1 行に 1 つ，"
               L"「プログラム オプション」と書きます．オプションには {} {.} {/} {//} {/.} {o} "
               L"が使えます．"));
  grid->Add(m_moreSteps, 1, wxALL | wxEXPAND, 5);
  block->Add(grid, 1, wxEXPAND, 0);
  return block;
}

void ExecDialog::SetOutputAndSteps(const wxString& outputDir, int timeLimit,
                                   const std::vector<ExecStep>& moreSteps) {
  m_outputDirText->SetValue(outputDir);
  m_timeLimit->SetValue(timeLimit);
  m_moreSteps->SetValue(StepsText(moreSteps));
}

wxString ExecDialog::GetOutputDir() const {
  // Trim(true) cuts blanks at the end and Trim(false) those at the start. " my out " gives "my
  // out", with the inner blank kept.
  return wxString(m_outputDirText->GetValue()).Trim(true).Trim(false);
}

void ExecDialog::SetRunOptions(int jobs, bool skipUpToDate) {
  m_jobs->SetValue(jobs);
  m_skipUpToDate->SetValue(skipUpToDate);
}

void ExecDialog::SetMadeExt(const wxString& ext) {
  m_madeExtText->SetValue(ext);
  UpdateSkip();
}

// The typed case is not kept: "PDF" reads back as "pdf". The two extension getters and the pipe
// getter below do the same.
wxString ExecDialog::GetMadeExt() const { return AsciiLower(m_madeExtText->GetValue()); }

// Running this again without a change does nothing visible, so the setters, the text handlers and
// the constructor can all call it freely.
void ExecDialog::UpdateSkip() {
  const bool hasOutput = !m_outputExtText->GetValue().empty() || !m_madeExtText->GetValue().empty();
  // Only the box's availability changes. Its check mark stays, so clearing an extension and typing
  // it again does not lose the user's choice.
  m_skipUpToDate->Enable(hasOutput);
  // The note should be shown exactly when there is no output extension, so equal values mean that
  // it is in the wrong state. Typing "pdf" into empty fields hides it at "p"; "d" and "f" find it
  // hidden already and cause no new layout.
  if (m_skipNote->IsShown() == hasOutput) {
    m_skipNote->Show(!hasOutput);
    Layout();
  }
}

wxString ExecDialog::GetExtension() const { return AsciiLower(m_extensionText->GetValue()); }
wxString ExecDialog::GetOutputExt() const { return AsciiLower(m_outputExtText->GetValue()); }
wxString ExecDialog::GetOutputPipe() const { return AsciiLower(m_outputPipeText->GetValue()); }


// The file dialog starts with the first filter. That is the .exe filter on Windows and all files
// elsewhere, where programs usually have no extension.
wxString ProgramWildcard() {
#ifdef __WINDOWS__
  return wxString(L"実行ファイル(*.exe)|*.exe") + wxString(L"|全てのファイル(*.*)|*.*");
#else
  return wxString(L"全てのファイル(*.*)|*") + wxString(L"|実行ファイル(*.exe)|*.exe");
#endif
}

wxString ChosenFilePath(const wxFileDialog& dialog) {
  const wxString path = dialog.GetPath();
  if (!path.empty()) return path;
  // When the dialog gives no full path, one is put together from its folder and file name.
  return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

// The program field is split like a command line, so a path with a blank must be quoted to stay
// one word. /usr/bin/tool comes back unchanged, while /opt/my tool becomes "/opt/my tool" with the
// quotes in the text. Inside the quotes a quote character gets a backslash before it, and a
// backslash is doubled unless the Windows rules apply.
wxString ProgramFieldText(const wxString& path) {
  if (path.find_first_of(wxS(" \t")) == wxString::npos) return path;
  wxString quoted = wxS("\"");
  for (wxUniChar c : path) {
    // Windows splits by the C run time's rules: a backslash is a path character there.
    if (c == wxS('"') || (c == wxS('\\') && !kWindowsRules)) quoted += wxS('\\');
    quoted += c;
  }
  return quoted + wxS("\"");
}

void ExecDialog::OnBrowse(wxCommandEvent& WXUNUSED(event)) {
  auto* chooser = new wxFileDialog(this, wxString(L"ファイルリストにファイルを追加"), wxString(),
                                   wxString(), ProgramWildcard(), wxFD_OPEN, wxDefaultPosition,
                                   wxDefaultSize, wxS("filedlg"));
  // Cancelling leaves the typed program as it was.
  if (chooser->ShowModal() == wxID_OK)
    m_execText->SetValue(ProgramFieldText(ChosenFilePath(*chooser)));
  chooser->Destroy();
}

// Only the modal loop ends here. The dialog and its controls live on until the caller destroys it,
// which is what lets the caller read the getters after ShowModal returns.
void ExecDialog::OnOK(wxCommandEvent& WXUNUSED(event)) { EndModal(wxID_OK); }

void ExecDialog::OnCancel(wxCommandEvent& WXUNUSED(event)) { EndModal(wxID_CANCEL); }

wxSizer* ExecDialog::CreateCommandBlock() {
  auto* block = new wxStaticBoxSizer(wxVERTICAL, this, wxString(L"コマンド"));
  wxWindow* box = block->GetStaticBox();
  m_commandList = new wxListBox(box, ID_COMMAND_LIST, wxDefaultPosition, wxSize(200, 200), 0,
                                nullptr, wxLB_SINGLE);
  NameForAssistiveTechnology(m_commandList, L"コマンド");
  block->Add(m_commandList, 1, wxEXPAND | wxALL, 5);
  auto* buttons = new wxGridSizer(2, 2, 2);
  const struct {
    int id;
    const wchar_t* label;
  } rows[] = {{ID_ADD_COMMAND, L"追加"},
              {ID_DUPLICATE_COMMAND, L"複製"},
              {ID_RENAME_COMMAND, L"名前の変更"},
              {ID_DELETE_COMMAND, L"削除"}};
  for (const auto& row : rows)
    buttons->Add(new wxButton(box, row.id, wxString(row.label)), 0, wxEXPAND);
  block->Add(buttons, 0, wxEXPAND | wxALL, 5);
  box->MoveBeforeInTabOrder(m_execText);  // Tab goes from the list to the fields
  // Until SetCommands, the one command is what the fields hold.
  ExecSettings shown;
  TakeCommandFields(shown);
  // The list starts with one entry, so GetCommands has something to copy even if SetCommands is
  // never called.
  m_commands = NamedCommands({{DefaultCommandName(), shown}}, 0);
  FillCommandList();
  return block;
}

// ChangeValue, unlike SetValue, sends no text event. The skip state is thus not worked out from a
// mix of old and new fields, but once at the end when all of them hold the new command. What was
// in the fields is lost, so it must be stored beforehand if it matters.
void ExecDialog::ShowCommandFields(const ExecSettings& settings) {
  m_execText->ChangeValue(settings.exec);
  m_optionText->ChangeValue(settings.option);
  m_extensionText->ChangeValue(settings.extension);
  m_outputExtText->ChangeValue(settings.output_ext);
  m_outputPipeText->ChangeValue(settings.output_pipe);
  m_madeExtText->ChangeValue(settings.made_ext);
  m_outputDirText->ChangeValue(settings.output_dir);
  m_timeLimit->SetValue(settings.time_limit);
  m_moreSteps->ChangeValue(StepsText(settings.more_steps));
  UpdateSkip();
}

// Only the members that have a field of their own per command are written. Everything else in
// `settings` keeps its value, so callers pass in the stored settings when those should survive.
void ExecDialog::TakeCommandFields(ExecSettings& settings) const {
  settings.exec = GetExec();
  settings.option = GetOption();
  settings.extension = GetExtension();
  settings.output_ext = GetOutputExt();
  settings.output_pipe = GetOutputPipe();
  settings.made_ext = GetMadeExt();
  settings.output_dir = GetOutputDir();
  settings.time_limit = GetTimeLimit();
  settings.more_steps = GetMoreSteps();
}

// Whatever the fields held is dropped in favour of the given list's current command.
// `programFound` must be in place before the list is shown, because every label is built with its
// answer.
void ExecDialog::SetCommands(const NamedCommands& commands,
                             std::function<bool(const ExecSettings&)> programFound) {
  m_commands = commands;
  m_programFound = std::move(programFound);
  ShowCommandList(m_commands.CurrentIndex());
}

// Works on a copy, so asking changes nothing in the dialog; a handler that wants the typed values
// kept assigns the result to m_commands. The selected command also becomes the current one, which
// is how the main window learns the choice.
NamedCommands ExecDialog::GetCommands() const {
  NamedCommands commands = m_commands;
  // Starting from the stored settings keeps the members that the fields don't cover.
  ExecSettings settings = commands.At(m_selected).settings;
  TakeCommandFields(settings);
  commands.SetSettings(m_selected, settings);
  commands.MakeCurrent(m_selected);
  return commands;
}

// Doesn't save the fields, so callers first store them through GetCommands. An index past the end
// falls back to 0. m_selected is set before the refill because FillCommandList highlights that
// row.
void ExecDialog::ShowCommandList(size_t select) {
  m_selected = select < m_commands.Count() ? select : 0;
  FillCommandList();
  ShowCommandFields(m_commands.At(m_selected).settings);
}

void ExecDialog::FillCommandList() {
  wxArrayString labels;
  for (const NamedCommand& command : m_commands.All())
    labels.Add(CommandLabel(command, m_programFound(command.settings)));
  // Set replaces all the items and drops the highlight, so the selection is put back afterwards.
  // Doing that from code sends no list box event, so OnSelectCommand is not entered again.
  m_commandList->Set(labels);
  m_commandList->SetSelection(static_cast<int>(m_selected));
  // The last command can't be removed, as the fields need an entry to belong to.
  if (wxWindow* remove = FindWindow(ID_DELETE_COMMAND)) remove->Enable(m_commands.Count() > 1);
}

void ExecDialog::OnSelectCommand(wxCommandEvent& event) {
  const int chosen = event.GetSelection();
  // -1 means that nothing is selected. Clicking the command already shown needs no switch.
  if (chosen < 0 || static_cast<size_t>(chosen) == m_selected) return;
  // The typed values go into the old command while m_selected still points at it. If command 0 is
  // edited and 2 is clicked, the fields are stored in entry 0 and then filled from entry 2.
  m_commands = GetCommands();
  ShowCommandList(static_cast<size_t>(chosen));
}

// Asks until the name is accepted or the user cancels, which gives nullopt. `index` goes to the
// name check: a rename passes the command's own index, a new command passes none.
std::optional<wxString> ExecDialog::AskCommandName(const wxString& title, const wxString& name,
                                                   std::optional<size_t> index) {
  wxString typed = name;
  for (;;) {
    wxTextEntryDialog ask(this, wxString(L"コマンドの名前"), title, typed);
    if (ask.ShowModal() != wxID_OK) return std::nullopt;
    // The refused name is offered again, so the user can correct it instead of typing it anew.
    typed = ask.GetValue();
    const wxString problem = m_commands.NameProblem(typed, index);
    if (problem.empty()) return typed;
    wxMessageBox(problem, title, wxOK | wxICON_WARNING | wxCENTRE, this);
  }
}

void ExecDialog::OnAddCommand(wxCommandEvent& WXUNUSED(event)) {
  const std::optional<wxString> name = AskCommandName(
      wxString(L"コマンドの追加"), m_commands.FreeName(wxString(L"新しいコマンド")), std::nullopt);
  if (!name) return;
  // The fields are stored only after a name was given, so cancelling leaves m_commands untouched.
  // They must be stored before the new command is shown, as that clears them.
  m_commands = GetCommands();
  // A new command starts with empty fields.
  if (const std::optional<size_t> added = m_commands.Add(*name, ExecSettings()))
    ShowCommandList(*added);
}

void ExecDialog::OnDuplicateCommand(wxCommandEvent& WXUNUSED(event)) {
  // Storing first makes the duplicate carry what is typed at this moment, not the values last
  // saved.
  m_commands = GetCommands();
  ShowCommandList(m_commands.Duplicate(m_selected));
}

void ExecDialog::OnRenameCommand(wxCommandEvent& WXUNUSED(event)) {
  const std::optional<wxString> name =
      AskCommandName(wxString(L"コマンドの名前の変更"), m_commands.At(m_selected).name, m_selected);
  if (!name) return;
  m_commands = GetCommands();
  m_commands.Rename(m_selected, *name);
  ShowCommandList(m_selected);
}

void ExecDialog::OnDeleteCommand(wxCommandEvent& WXUNUSED(event)) {
  // Guards the rule that one command always remains, whatever state the button is in.
  if (m_commands.Count() < 2) return;
  const wxString question =
      wxString::Format(L"コマンド「%s」を削除しますか？", m_commands.At(m_selected).name);
  if (wxMessageBox(question, wxString(L"コマンドの削除"), wxYES_NO | wxNO_DEFAULT | wxCENTRE,
                   this) != wxYES)
    return;
  const size_t gone = m_selected;
  // This must come before Remove: GetCommands writes the fields at m_selected, and after the
  // removal that index would be the next command, whose settings would be overwritten.
  m_commands = GetCommands();
  m_commands.Remove(gone);
  // The following command moves into the freed index and is shown; after the last one goes, it is
  // the new last. With three commands, deleting index 1 shows index 1, the former 2, and deleting
  // index 2 shows index 1.
  ShowCommandList(gone < m_commands.Count() ? gone : m_commands.Count() - 1);
}
