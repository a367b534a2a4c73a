// Running the configured command over the list, checking what it would run, and stopping
// a run.
#include <wx/thread.h>

#include "app/MainFrame.h"
#include "core/Messages.h"
#include "exec/CommandLine.h"
#include "exec/RunSession.h"
#include "filelist/FileExecList.h"
#include "filelist/PathRules.h"

RunRecipe vaVorUriri::RunCommandRecipe() const {
  RunRecipe recipe;
  const ExecSettings settings = m_execSettings;
  recipe.extension = settings.extension;
  recipe.jobFor = [settings](const wxString& name, const auto&) -> std::optional<RowJob> {
    RowJob job;
    job.cmd = RunCommandFor(settings, name);
    if (!settings.SkipOutputExt().empty())
      job.upToDateOutput = OutputNameFor(name, settings.SkipOutputExt());
    return job;
  };
  recipe.closingStatus = [](int rows) { return wxString::Format(wxS("Run %d files."), rows); };
  recipe.jobs = EffectiveJobs(settings.jobs, wxThread::GetCPUCount());
  recipe.skipUpToDate = settings.SkipsUpToDate();
  return recipe;
}

void vaVorUriri::OnRun(wxCommandEvent& WXUNUSED(event)) {
  if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  RunRows(ID_RUN, RunCommandRecipe());
}

void vaVorUriri::OnContinue(wxCommandEvent& WXUNUSED(event)) {
  // The run command takes the settings as they are now (they may have been mended since);
  // a conversion repeats what its dialog was told.
  const int command = m_lastRun ? m_lastRun->command : ID_RUN;
  if (command == ID_RUN) {
    if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  }
  RunRecipe recipe = command == ID_RUN ? RunCommandRecipe() : m_lastRun->recipe;
  const std::vector<long> rows = RowsToContinue(m_fileList->Rows());
  if (rows.empty()) return LogAndShow(this, L"続きから実行するファイルはありません．");
  RunRows(command, std::move(recipe), &rows);
}

void vaVorUriri::OnDryRun(wxCommandEvent& WXUNUSED(event)) {
  if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  LogDryRun(this, m_fileList->Rows(), RunCommandRecipe());
}

void vaVorUriri::OnStop(wxCommandEvent& WXUNUSED(event)) {
  if (m_busy) m_busy->RequestStop();
}

void vaVorUriri::RunRows(int command, RunRecipe recipe, const std::vector<long>* rows) {
  if (IsRunning()) return;
  m_lastRun = LastRun{command, recipe};
  auto session = std::make_unique<RunSession>(this, m_fileList, std::move(recipe), m_runTimings,
                                              rows, &m_unfinished);
  session->SetEndNotice(m_execSettings.notify_after, endNotice);
  session->KeepRowOutputs(&m_rowOutputs);
  StartBusy(std::move(session));
}

void vaVorUriri::OnShowOutput(wxCommandEvent& WXUNUSED(event)) {
  long row = m_fileList->FocusedRow();
  if (row < 0) {
    const std::vector<long> selected = m_fileList->SelectedRows();
    if (!selected.empty()) row = selected.front();
  }
  if (row < 0 || row >= m_fileList->Rows().Count()) return;
  const wxString path = m_fileList->Rows().GetRowPath(row);
  if (!m_outputView) m_outputView = new RowOutputView(this);
  const auto found = m_rowOutputs.find(path);
  m_outputView->ShowRow(path, found != m_rowOutputs.end() ? found->second
                                                          : std::vector<wxString>());
}
