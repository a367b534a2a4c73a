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

// The saved list's paths named one by one in the log; the rest are counted.
constexpr size_t kMaxNamedLossy = 20;
}  // namespace

void vaVorUriri::OnSaveList(wxCommandEvent& WXUNUSED(event)) {
  ShowStatus(this, wxS("File Save Dialog"));
  const auto path =
      m_pickers.chooseSaveFile(this, L"ファイルリストの保存", L"テキストファイル(*.txt)|*.txt",
                               ListDialogFolder(Read(*m_config, keys::kListFolder), m_startFolder));
  if (!path) return;
  ShowStatus(this, wxFileName(*path).GetFullName());
  std::vector<wxString> lossy, escaped;
  const bool saved = m_fileList->SaveList(*path, &lossy, &escaped);
  // The folder is remembered only when the save worked; after a failed one the next dialog still
  // starts from the earlier setting.
  if (saved) Write(*m_config, keys::kListFolder, wxFileName(*path).GetPath());
  wxString status =
      wxString::Format(saved ? wxS("It saves as %s.") : wxS("Error, It hasn't saved as %s."), *path);
  if (saved && !lossy.empty()) {
    // Windows writes the list in the system's code page, which cannot hold every name.
    for (size_t i = 0; i < lossy.size() && i < kMaxNamedLossy; ++i)
      LogLine(this, wxString::Format(L"%s はファイルの文字コードにない文字を含むので，その文字を ? にして書きました．",
                                     lossy[i]));
    // With 25 such paths, 20 are named above, this line counts the other 5, and the status text
    // gives all 25.
    if (lossy.size() > kMaxNamedLossy)
      LogLine(this, wxString::Format(L"ほかに %zu 個のパスも文字を ? にして書きました．",
                                     lossy.size() - kMaxNamedLossy));
    status += wxString::Format(L" %zu 個のパスは文字を ? にして書きました．", lossy.size());
  }
  // These lines tell what was written into the list, so they are logged only after a successful
  // save.
  if (saved) LogLines(this, EscapedListLines(escaped));
  ShowStatus(this, status);
}

void vaVorUriri::OnClearList(wxCommandEvent& WXUNUSED(event)) {
  long count = 0;
  {
    // The step lives until the inner block's closing brace, which ends it before anything is
    // logged; the count is declared outside the block to outlast it.
    const UndoStep step = ListChange();
    count = m_fileList->Rows().Clear();
  }
  m_addedFolders.clear();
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
    // Letter case is ignored where the platform's file names ignore it, the same choice
    // SortFolderFiles makes for a folder's files.
    m_fileList->Rows().SortByName(!wxFileName::IsCaseSensitive());
  }
}

void vaVorUriri::OnSortByInsertion(wxCommandEvent& WXUNUSED(event)) {
  {
    const UndoStep step = ListChange();
    m_fileList->Rows().SortByInsertion();
  }
}

void vaVorUriri::OnRemoveDuplicates(wxCommandEvent& WXUNUSED(event)) {
  long removed = 0;
  {
    const UndoStep step = ListChange();
    // Rows are duplicates when PathIdentity gives the same text for both, so "a/../b.txt" and
    // "b.txt" count as one file although the rows read differently.
    removed = m_fileList->Rows().RemoveDuplicates(PathIdentity);
  }
  LogAndShow(this, ClearedMessage(static_cast<int>(removed)));
}

void vaVorUriri::OnCopy(wxCommandEvent& WXUNUSED(event)) {
  const wxString initial = Read(*m_config, keys::kCopyFolderPath);
  const auto folder = m_pickers.chooseFolder(this, L"コピー先のフォルダ", initial);
  if (!folder) return;
  LogLine(this, *folder);
  // Written as soon as a folder is chosen, before the copy starts, so the next dialog offers it
  // however the copy ends.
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

void vaVorUriri::OnGoToUnfinished(wxCommandEvent& event) {
  // The command's id picks the argument: true for ID_NEXT_UNFINISHED, false for any other command
  // that is bound to this handler.
  m_fileList->GoToUnfinished(event.GetId() == ID_NEXT_UNFINISHED);
}
