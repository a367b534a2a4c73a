// The batch as jobs for GNU parallel (「ジョブとして書き出す…」) and the results of their
// joblog read back into the result column (「ジョブログを読み込む…」, kelvane --joblog).
#include <wx/filename.h>

#include "app/MainFrame.h"
#include "core/FileOps.h"
#include "core/Messages.h"
#include "core/SafeSave.h"
#include "exec/CommandLine.h"
#include "exec/JobLog.h"
#include "filelist/FileExecList.h"

namespace {
/// The most bytes of a joblog read: some million lines.
constexpr size_t kMaxJobLogBytes = 256 * 1024 * 1024;

// Fills both vectors in list order, so that index i in either is row i. JobNumbers and
// JobsFileText pair them by index, and the indexes JobLogResultsForRows returns serve as row
// numbers, so no row may be left out here.
void RowsOf(const FileRows& rows, std::vector<wxString>& paths, std::vector<wxString>& extensions) {
  for (long row = 0; row < rows.Count(); ++row) {
    paths.push_back(rows.GetRowPath(row));
    extensions.push_back(rows.GetRowExtension(row));
  }
}
}  // namespace

void vaVorUriri::OnExportJobs(wxCommandEvent& WXUNUSED(event)) {
  // Checked before the file is asked for, so that a command that cannot run leaves no jobs file
  // behind.
  if (const auto missing = MissingProgramMessage(m_execSettings)) return LogLine(this, *missing);
  const std::optional<wxString> file =
      m_pickers.chooseSaveFile(this, L"ジョブとして書き出す",
                               L"シェルスクリプト(*.sh)|*.sh|全てのファイル(*.*)|*", wxString());
  if (!file) return;
  std::vector<wxString> paths, extensions;
  RowsOf(m_fileList->Rows(), paths, extensions);
  long count = 0;
  const std::string text = JobsFileText(paths, extensions, RunCommandRecipe(), &count);
  if (const std::optional<wxString> reason = SaveFileSafely(*file, text))
    return LogLine(this, wxString::Format(L"%s に書き込めませんでした．（%s）", *file, *reason));
  LogAndShow(this, wxString::Format(L"%ld 件のジョブを %s に書き出しました．", count, *file));
}

void vaVorUriri::OnReadJobLog(wxCommandEvent& WXUNUSED(event)) {
  const std::optional<wxArrayString> files =
      m_pickers.chooseFiles(this, L"ジョブログを読み込む", L"全てのファイル(*.*)|*", wxString());
  // A cancelled dialog gives nothing. Of several chosen files the last one is read.
  if (!files || files->empty()) return;
  ReadJobLog(files->back());
}

// Results read during a run would mix with those the run is still setting, so the name waits in
// m_pendingJobLog. There is one place for it: a second call during the same run replaces the first
// file.
void vaVorUriri::ReadJobLogWhenIdle(const wxString& file) {
  if (IsRunning()) {
    m_pendingJobLog = file;
    return;
  }
  ReadJobLog(file);
}

void vaVorUriri::ReadJobLog(const wxString& file) {
  int error = 0;
  const std::optional<std::string> bytes = ReadRegularFile(file, kMaxJobLogBytes, &error);
  if (!bytes)
    return LogLine(this,
                   wxString::Format(L"%s を読めませんでした．（%s）", file, SystemReason(error)));
  std::vector<wxString> paths, extensions;
  RowsOf(m_fileList->Rows(), paths, extensions);
  // Rows are matched by the shell line the present settings give them, not by Seq, so a list
  // reordered since the export still finds its results.
  const std::vector<std::pair<long, RowResult>> results =
      JobLogResultsForRows(paths, RunCommandRecipe(), ParseJobLog(*bytes));
  // Rows without a matching command are not among the results passed here.
  m_fileList->Rows().SetRowResults(results);
  LogAndShow(this,
             wxString::Format(L"%s から %zu 件の結果を読み込みました．", file, results.size()));
  UpdateCommandStates();
}
