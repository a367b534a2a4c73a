// Running the configured command over the list.
#include "app/MainFrame.h"
#include "core/Messages.h"
#include "exec/CapturedOutput.h"
#include "exec/CommandLine.h"
#include "exec/RowRun.h"
#include "filelist/FileExecList.h"

void vaVorUriri::OnRun(wxCommandEvent& WXUNUSED(event)) {
  if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  if (m_running) return;
  RunGuard guard(m_running);
  for (long row = 0; row < m_fileList->GetItemCount(); ++row) {
    const wxString path = m_fileList->GetRowPath(row);
    const wxString extension = m_fileList->GetRowExtension(row);
    if (extension != m_execSettings.extension) {
      LogLine(this,
              wxString::Format(L"ファイルの拡張子(%s)が異なります．スキップします．", extension));
      continue;
    }
    const std::optional<wxString> name = EnterRowFolder(this, path);
    if (!name) continue;
    RunAndLog(this, guard, RunCommandFor(m_execSettings, *name),
              [this](const ProgramResult& result) { LogLinesOf(this, result.out); });
  }
  ShowStatus(this, wxString::Format(wxS("Run %d files."), m_fileList->GetItemCount()));
}
