// Undo of the list's rows: the last twenty changes can be taken back, newest first.
#include "app/MainFrame.h"
#include "core/Messages.h"
#include "filelist/FileExecList.h"

UndoStep vaVorUriri::ListChange() { return UndoStep(m_undo, m_fileList->Rows()); }

bool vaVorUriri::CanUndo() const { return !m_undo.Empty() && !IsRunning(); }

void vaVorUriri::OnUndo(wxCommandEvent& WXUNUSED(event)) {
  if (!CanUndo()) return;
  const std::optional<ListSnapshot> step = m_undo.Pop();
  m_fileList->Restore(*step);
  LogAndShow(this, L"元に戻しました．");
}

void vaVorUriri::OnUpdateUndo(wxUpdateUIEvent& event) { event.Enable(CanUndo()); }
