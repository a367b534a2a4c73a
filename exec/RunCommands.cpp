// Running the configured command over the list, checking what it would run, and stopping
// a run.
#include <wx/thread.h>


#include "app/MainFrame.h"
#include "core/Messages.h"
#include "exec/CommandLine.h"
#include "exec/OutputFolders.h"
#include "exec/RunSession.h"
#include "filelist/FileExecList.h"
#include "filelist/PathRules.h"

namespace {
// Logs the outputs that would overwrite a listed file or each other, and whether the run
// is refused for them; nothing has run yet.
bool RefusedForClashes(wxFrame* frame, const FileRows& rows, const std::vector<long>* run,
                       const ExecSettings& settings) {
  std::vector<ListedFile> listed;
  listed.reserve(static_cast<size_t>(rows.Count()));
  for (long row = 0; row < rows.Count(); ++row)
    listed.push_back(ListedFile{rows.GetRowPath(row), rows.GetRowExtension(row)});
  const std::vector<wxString> clashes = OutputClashes(listed, run, settings);
  if (clashes.empty()) return false;
  LogLines(frame, clashes);
  LogAndShow(frame, L"出力がリストのファイルか他の行の出力を上書きするので，実行しません．");
  return true;
}
}  // namespace

RunRecipe vaVorUriri::RunCommandRecipe() const { return ::RunCommandRecipe(m_execSettings); }

void vaVorUriri::OnRun(wxCommandEvent& WXUNUSED(event)) {
  if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  if (RefusedForClashes(this, m_fileList->Rows(), nullptr, m_execSettings)) return;
  RunRows(ID_RUN, RunCommandRecipe());
}

void vaVorUriri::OnContinue(wxCommandEvent& WXUNUSED(event)) {
  // The run command takes the settings as they are now (they may have been mended since);
  // a conversion repeats what its dialog was told.
  const int command = m_runs.LastCommand().value_or(ID_RUN);
  if (command == ID_RUN) {
    if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  }
  RunRecipe recipe = command == ID_RUN ? RunCommandRecipe() : *m_runs.LastRecipe();
  const std::vector<long> rows = RowsToContinue(m_fileList->Rows());
  if (rows.empty()) return LogAndShow(this, L"続きから実行するファイルはありません．");
  if (command == ID_RUN && RefusedForClashes(this, m_fileList->Rows(), &rows, m_execSettings))
    return;
  RunRows(command, std::move(recipe), &rows);
}

void vaVorUriri::OnWatch(wxCommandEvent& WXUNUSED(event)) {
  if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  if (RefusedForClashes(this, m_fileList->Rows(), nullptr, m_execSettings)) return;
  const ExecSettings& s = m_execSettings;
  // The first run takes only what is not up to date: by the outputs' time stamps where the
  // command names an output, else the rows a continued run would take.
  RunRecipe first = RunCommandRecipe();
  first.skipUpToDate = !s.SkipOutputExt().empty();
  RunRecipe again = RunCommandRecipe();
  again.skipUpToDate = false;  // a changed file runs, whatever its output's time stamp says
  std::vector<long> firstRows;
  if (first.skipUpToDate) {
    for (long row = 0; row < m_fileList->Rows().Count(); ++row) firstRows.push_back(row);
  } else {
    firstRows = RowsToContinue(m_fileList->Rows());
  }
  std::vector<wxString> paths;
  for (long row = 0; row < m_fileList->Rows().Count(); ++row)
    paths.push_back(m_fileList->Rows().GetRowPath(row));
  const int jobs = first.jobs;
  auto start = [this, first, again](const std::vector<long>& rows, bool isFirst) {
    auto session = m_runs.StartRun(this, m_fileList, ID_RUN, isFirst ? first : again,
                                   m_runTimings, &rows);
    if (isFirst) session->SetEndNotice(m_execSettings.notify_after, endNotice);
    return session;
  };
  StartBusy(std::make_unique<WatchSession>(
      this, m_fileList, m_startFolder, WatchFilterFor(s, paths),
      s.watch_folders ? m_addedFolders : std::vector<WatchedFolder>(), firstRows, jobs,
      std::move(start), m_watchTiming));
}

void vaVorUriri::OnDryRun(wxCommandEvent& WXUNUSED(event)) {
  if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  if (RefusedForClashes(this, m_fileList->Rows(), nullptr, m_execSettings)) return;
  LogDryRun(this, m_fileList->Rows(), RunCommandRecipe());
}

void vaVorUriri::OnStop(wxCommandEvent& WXUNUSED(event)) { m_busy.RequestStop(); }

void vaVorUriri::RunRows(int command, RunRecipe recipe, const std::vector<long>* rows) {
  if (IsRunning()) return;
  auto session = m_runs.StartRun(this, m_fileList, command, std::move(recipe), m_runTimings, rows);
  session->SetEndNotice(m_execSettings.notify_after, endNotice);
  StartBusy(std::move(session));
}

void vaVorUriri::OnShowOutput(wxCommandEvent& WXUNUSED(event)) {
  long row = m_fileList->FocusedRow();
  if (row < 0) {
    const std::vector<long> selected = m_fileList->SelectedRows();
    if (!selected.empty()) row = selected.front();
  }
  if (row < 0 || row >= m_fileList->Rows().Count()) return;
  m_runs.ShowOutput(this, m_fileList->Rows().GetRowPath(row));
}
