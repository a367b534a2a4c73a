// Undo of the list's rows: the last twenty changes can be taken back, newest first.
#include "app/MainFrame.h"
#include "core/Messages.h"
#include "filelist/FileExecList.h"

void vaVorUriri::RememberRowsForUndo() { m_undo.Push(m_fileList->TakeSnapshot()); }

void vaVorUriri::ForgetLastUndoStep() { m_undo.DropNewest(); }

bool vaVorUriri::CanUndo() const { return !m_undo.Empty() && !IsRunning(); }

void vaVorUriri::OnUndo(wxCommandEvent& WXUNUSED(event)) {
  if (!CanUndo()) return;
  const std::optional<ListSnapshot> step = m_undo.Pop();
  m_fileList->Restore(*step);
  LogAndShow(this, L"元に戻しました．");
}

void vaVorUriri::OnUpdateUndo(wxUpdateUIEvent& event) { event.Enable(CanUndo()); }
