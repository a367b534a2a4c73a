// The main window's command that opens the command settings dialog.
#include "app/MainFrame.h"
#include "core/Messages.h"
#include "settings/ExecDialog.h"

void vaVorUriri::OnExecSettings(wxCommandEvent& WXUNUSED(event)) {
  ShowStatus(this, wxS("File Save Dialog"));
  auto* dialog =
      new ExecDialog(this, m_execSettings.exec, m_execSettings.option, m_execSettings.extension,
                     m_execSettings.output_ext, m_execSettings.output_pipe, wxDefaultPosition);
  dialog->SetRunOptions(m_execSettings.jobs, m_execSettings.skip_up_to_date);
  dialog->SetMadeExt(m_execSettings.made_ext);
  dialog->SetFolderOwnExtension(m_execSettings.folder_own_extension);
  dialog->SetWatchFolders(m_execSettings.watch_folders);
  dialog->SetOutputAndSteps(m_execSettings.output_dir, m_execSettings.time_limit,
                            m_execSettings.more_steps);
  // This comes after the setters above because it fills the command's own fields once more, from
  // the current entry of the list. The job count, the skip box and the two folder options are not
  // part of that refill and keep what the setters gave them.
  dialog->SetCommands(GetCommands(), [this](const ExecSettings& settings) {
    return CommandProgramFound(settings);
  });
  if (dialog->ShowModal() == wxID_OK) {
    // Every command as edited; the selected one is current, its fields are read below.
    const wxString before = m_commands.Current().name;
    // This replaces both m_commands and m_execSettings, so it must run before the fields are read:
    // afterwards it would undo them. The values read below go to m_execSettings alone, and
    // GetCommands copies them into the list when it is next asked. The old name was copied above
    // for the same reason.
    SetCommands(dialog->GetCommands());
    m_execSettings.exec = dialog->GetExec();
    m_execSettings.option = dialog->GetOption();
    m_execSettings.extension = dialog->GetExtension();
    m_execSettings.output_ext = dialog->GetOutputExt();
    m_execSettings.output_pipe = dialog->GetOutputPipe();
    m_execSettings.jobs = dialog->GetJobs();
    m_execSettings.skip_up_to_date = dialog->GetSkipUpToDate();
    m_execSettings.made_ext = dialog->GetMadeExt();
    m_execSettings.folder_own_extension = dialog->GetFolderOwnExtension();
    m_execSettings.watch_folders = dialog->GetWatchFolders();
    m_execSettings.output_dir = dialog->GetOutputDir();
    m_execSettings.time_limit = dialog->GetTimeLimit();
    m_execSettings.more_steps = dialog->GetMoreSteps();
    LogLine(this, wxString());
    // Names are compared, so renaming the current command is reported just like choosing another
    // one.
    if (m_commands.Current().name != before)
      LogLine(this, wxString::Format(L"コマンド「%s」を使います．", m_commands.Current().name));
    ReportExecSettings();
    ReportRunOptions();
  }
  // The dialog's controls are read above, so it is destroyed last, after OK and Cancel alike.
  dialog->Destroy();
}

void vaVorUriri::ReportExecSettings() {
  const ExecSettings& s = m_execSettings;
  LogLine(this, wxString::Format(L"実行コマンド : %s", s.exec));
  LogLine(this, wxString::Format(L"オプション   : %s", s.option));
  LogLine(this, wxString::Format(L"実行拡張子   : %s", s.extension));
  // The main program counts as step 1, so the first further step, i = 0, is logged as step 2.
  for (size_t i = 0; i < s.more_steps.size(); ++i)
    LogLine(this, wxString::Format(L"ステップ %zu   : %s %s", i + 2, s.more_steps[i].exec,
                                   s.more_steps[i].option));
  if (!s.output_dir.empty()) LogLine(this, wxString::Format(L"出力フォルダ : %s", s.output_dir));
  if (s.time_limit > 0) LogLine(this, wxString::Format(L"制限時間     : %d 秒", s.time_limit));
  // Without an output extension the pipe is not reported either.
  if (s.output_ext.empty()) return;
  LogLine(this, wxString::Format(L"出力拡張子   : %s", s.output_ext));
  LogLine(this, wxString::Format(L"出力パイプ   : %s", s.output_pipe));
}

void vaVorUriri::ReportRunOptions() {
  const ExecSettings& s = m_execSettings;
  // One job is the ordinary case and goes unmentioned; 0 is logged like any other number.
  if (s.jobs != 1) LogLine(this, wxString::Format(L"同時実行数   : %d", s.jobs));
  if (!s.made_ext.empty()) LogLine(this, wxString::Format(L"作成拡張子   : %s", s.made_ext));
  if (s.SkipsUpToDate()) LogLine(this, L"出力が新しければスキップします．");
  if (s.folder_own_extension)
    LogLine(this, wxString::Format(L"フォルダからは %s ファイルだけ追加します．", s.extension));
  if (s.watch_folders) LogLine(this, L"監視のとき，追加したフォルダの新しいファイルも実行します．");
}
