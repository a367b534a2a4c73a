// List maintenance and export: clear, keep one extension, copy and save.
#include <wx/filename.h>

#include "app/MainFrame.h"
#include "app/Settings.h"
#include "core/Constants.h"
#include "core/Messages.h"
#include "filelist/FileExecList.h"
#include "filelist/ListRules.h"
#include "filelist/RowCopy.h"

namespace {
wxString ClearedMessage(int count) { return wxString::Format(wxS("Clear %d files."), count); }
}  // namespace

void vaVorUriri::OnSaveList(wxCommandEvent& WXUNUSED(event)) {
  ShowStatus(this, wxS("File Save Dialog"));
  const auto path =
      m_pickers.chooseSaveFile(this, L"ファイルリストの保存", L"テキストファイル(*.txt)|*.txt");
  if (!path) return;
  ShowStatus(this, wxFileName(*path).GetFullName());
  const bool saved = m_fileList->SaveList(*path);
  ShowStatus(this,
             wxString::Format(saved ? wxS("It saves as %s.") : wxS("Error, It hasn't saved as %s."),
                              *path));
}

void vaVorUriri::OnClearList(wxCommandEvent& WXUNUSED(event)) {
  long count = 0;
  {
    const UndoStep step = ListChange();
    count = m_fileList->Rows().Clear();
  }
  m_fileList->RowsChanged();
  LogAndShow(this, ClearedMessage(static_cast<int>(count)));
}

void vaVorUriri::OnRemoveOtherExt(wxCommandEvent& WXUNUSED(event)) {
  int removed = 0;
  {
    const UndoStep step = ListChange();
    removed = m_fileList->RemoveOtherExtensions(m_execSettings.extension);
  }
  LogAndShow(this, ClearedMessage(removed));
}

void vaVorUriri::OnSortByName(wxCommandEvent& WXUNUSED(event)) {
  {
    const UndoStep step = ListChange();
    m_fileList->Rows().SortByName(!wxFileName::IsCaseSensitive());
  }
  m_fileList->RowsChanged();
}

void vaVorUriri::OnRemoveDuplicates(wxCommandEvent& WXUNUSED(event)) {
  long removed = 0;
  {
    const UndoStep step = ListChange();
    removed = m_fileList->Rows().RemoveDuplicates(PathIdentity);
  }
  m_fileList->RowsChanged();
  LogAndShow(this, ClearedMessage(static_cast<int>(removed)));
}

void vaVorUriri::OnCopy(wxCommandEvent& WXUNUSED(event)) {
  const wxString initial = Read(*m_config, keys::kCopyFolderPath);
  const auto folder = m_pickers.chooseFolder(this, L"コピー先のフォルダ", initial);
  if (!folder) return;
  LogLine(this, *folder);
  Write(*m_config, keys::kCopyFolderPath, *folder);
  StartBusy(std::make_unique<CopySession>(this, m_fileList, *folder));
}

void vaVorUriri::OnKeepFailed(wxCommandEvent& WXUNUSED(event)) {
  int count = 0;
  {
    const UndoStep step = ListChange();
    count = m_fileList->KeepFailedRows();
  }
  LogAndShow(this, ClearedMessage(count));
}
