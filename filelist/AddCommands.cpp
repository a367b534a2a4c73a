// Adding files: the file dialog and the folder listing.
#include <wx/dir.h>

#include "app/MainFrame.h"
#include "app/Settings.h"
#include "core/Messages.h"
#include "filelist/FileExecList.h"
#include "filelist/FolderAdd.h"
#include "filelist/ListRules.h"

namespace {
wxString AddedMessage(int count) {
  return wxString::Format(L"%d ファイルが追加されました．", count);
}
}  // namespace

void vaVorUriri::OnAddFiles(wxCommandEvent& WXUNUSED(event)) {
  ShowStatus(this, wxS("File Open Dialog"));
  const auto paths = m_pickers.chooseFiles(this, L"ファイルリストにファイルを追加",
                                           AddFilesWildcard(m_execSettings.extension));
  if (!paths) return;
  {
    const UndoStep step = ListChange();
    m_fileList->Rows().AppendPaths(std::vector<wxString>(paths->begin(), paths->end()));
  }
  m_fileList->RowsChanged();
  LogAndShow(this, AddedMessage(static_cast<int>(paths->size())));
}

void vaVorUriri::OnAddFolder(wxCommandEvent& WXUNUSED(event)) {
  const wxString initial = Read(*m_config, keys::kAddFolderDlg);
  const auto folder = m_pickers.chooseFolder(this, wxS("directory"), initial);
  if (!folder) return;
  LogLine(this, *folder);
  Write(*m_config, keys::kAddFolderDlg, *folder);

  // A folder that cannot be opened is reported by the toolkit, and nothing changes.
  if (!wxDir(*folder).IsOpened()) return;
  StartBusy(std::make_unique<FolderAddSession>(this, m_fileList, m_undo, *folder));
}
