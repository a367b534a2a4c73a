// Adding files: the file dialog, the folder listing and the paths Kelvane was started with.
#include <wx/dir.h>
#include <wx/filename.h>

#include <cerrno>

#include "app/MainFrame.h"
#include "app/Settings.h"
#include "core/FileOps.h"
#include "core/Messages.h"
#include "filelist/FileExecList.h"
#include "filelist/FolderAdd.h"
#include "filelist/FolderListing.h"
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
  const std::vector<wxString> added(paths->begin(), paths->end());
  const long listed = ListedPaths(m_fileList->Rows()).CountIn(added);
  {
    const UndoStep step = ListChange();
    m_fileList->Rows().AppendPaths(added);
  }
  m_fileList->RowsChanged();
  LogAndShow(this, AddedMessage(static_cast<int>(paths->size())));
  if (listed > 0) LogLine(this, AlreadyListedMessage(listed));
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

void vaVorUriri::AddStartPaths(const std::vector<wxString>& paths) {
  std::vector<wxString> rows;
  for (const wxString& given : paths) {
    wxFileName name(given);
    name.MakeAbsolute();  // against the folder Kelvane started in
    const wxString path = name.GetFullPath();
    const FileState state = StateOf(path);
    if (!state.exists) {
      LogLine(this, wxString::Format(L"%s を追加できません．（%s）", given,
                                     SystemReason(state.error ? state.error : ENOENT)));
      continue;
    }
    if (!state.directory) {
      rows.push_back(path);
      continue;
    }
    // A folder gives the files directly inside it, as "ディレクトリ以下を追加" does.
    const bool listed = ListFolderFiles(path, [&](const wxString& entry) {
      rows.push_back(FolderEntryPath(path, entry));
      return true;
    });
    if (!listed)
      LogLine(this, wxString::Format(L"%s を追加できません．（%s）", given, SystemReason(errno)));
  }
  if (rows.empty()) return;
  const long listed = ListedPaths(m_fileList->Rows()).CountIn(rows);
  {
    const UndoStep step = ListChange();
    m_fileList->Rows().AppendPaths(rows);
  }
  m_fileList->RowsChanged();
  LogAndShow(this, AddedMessage(static_cast<int>(rows.size())));
  if (listed > 0) LogLine(this, AlreadyListedMessage(listed));
}
