// List maintenance and export: clear, keep one extension, copy and save.
#include <wx/evtloop.h>
#include <wx/filename.h>

#include "app/MainFrame.h"
#include "app/Settings.h"
#include "core/Constants.h"
#include "core/Messages.h"
#include "filelist/FileExecList.h"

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
  const int count = m_fileList->GetItemCount();
  if (count > 0) RememberRowsForUndo();
  if (!m_fileList->DeleteAllItems()) {
    if (count > 0) ForgetLastUndoStep();
    return;
  }
  Refresh();
  LogAndShow(this, ClearedMessage(count));
}

void vaVorUriri::OnRemoveOtherExt(wxCommandEvent& WXUNUSED(event)) {
  RememberRowsForUndo();
  const int removed = m_fileList->RemoveOtherExtensions(m_execSettings.extension);
  if (removed == 0) ForgetLastUndoStep();
  LogAndShow(this, ClearedMessage(removed));
}

void vaVorUriri::OnCopy(wxCommandEvent& WXUNUSED(event)) {
  const wxString initial = Read(*m_config, keys::kCopyFolderPath);
  const auto folder = m_pickers.chooseFolder(this, L"コピー先のフォルダ", initial);
  if (!folder) return;
  LogLine(this, *folder);
  Write(*m_config, keys::kCopyFolderPath, *folder);
  // The window repaints meanwhile; the user's commands wait until the copy is done.
  m_fileList->CopyFilesTo(*folder, [] {
    wxEventLoopGuarantor loop;
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI);
  });
}

void vaVorUriri::OnKeepFailed(wxCommandEvent& WXUNUSED(event)) {
  if (m_running) return;
  RememberRowsForUndo();
  const int count = m_fileList->KeepFailedRows();
  if (count == 0) ForgetLastUndoStep();
  LogAndShow(this, ClearedMessage(count));
}
