// List maintenance and export: clear, keep one extension, copy and save.
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <string>

#include "app/Constants.h"
#include "app/MainFrame.h"
#include "app/Messages.h"
#include "app/SafeSave.h"
#include "app/Settings.h"
#include "app/TextUtil.h"
#include "filelist/FileExecList.h"
#include "filelist/ListRules.h"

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
  if (!m_fileList->DeleteAllItems()) return;
  Refresh();
  LogAndShow(this, ClearedMessage(count));
}

void vaVorUriri::OnRemoveOtherExt(wxCommandEvent& WXUNUSED(event)) {
  LogAndShow(this, ClearedMessage(m_fileList->RemoveOtherExtensions(m_execSettings.extension)));
}

void vaVorUriri::OnCopy(wxCommandEvent& WXUNUSED(event)) {
  const wxString initial = ReadText(*m_config, keys::kCopyFolderPath, kSelectedDir);
  const auto folder = m_pickers.chooseFolder(this, L"コピー先のフォルダ", initial);
  if (!folder) return;
  LogLine(this, *folder);
  m_config->Write(keys::kCopyFolderPath, *folder);
  m_fileList->CopyFilesTo(*folder);
}

int FileExecList::RemoveOtherExtensions(const wxString& extension) {
  const wxString keep = AsciiUpper(extension);
  int count = 0;
  wxListItem item;
  item.SetColumn(1);
  item.SetMask(wxLIST_MASK_TEXT);
  long row = GetNextItem(-1, wxLIST_NEXT_ALL, 0);
  while (row != -1) {
    item.SetId(row);
    if (GetItem(item) && item.GetText() != keep) {
      DeleteItem(row);
      ++count;
      --row;  // the rows behind have moved up
    }
    row = GetNextItem(row, wxLIST_NEXT_ALL, 0);
  }
  return count;
}

void FileExecList::CopyFilesTo(const wxString& folder) {
  int count = 0;
  wxListItem item;
  item.SetColumn(0);
  item.SetMask(wxLIST_MASK_TEXT);
  for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, 0); row != -1;
       row = GetNextItem(row, wxLIST_NEXT_ALL, 0)) {
    item.SetId(row);
    if (!GetItem(item)) continue;
    const wxString source = item.GetText();
    const wxString target = CopyTargetFor(folder, source);
    SetItem(row, 2, target);
    // Copying a file onto itself would unlink it and write it anew from the open old one:
    // links split, and a failure half-way loses it.
    if (wxFileName::Exists(target, wxFILE_EXISTS_ANY) &&
        wxFileName(source).SameAs(wxFileName(target))) {
      LogLine(m_frame,
              wxString::Format(L"%s はコピー元と同じファイルです．スキップします．", source));
      continue;
    }
    if (wxCopyFile(source, target, true)) ++count;
  }
  wxLogMessage("%s", wxString::Format(L"%d ファイルコピーしました", count));
}

bool FileExecList::SaveList(const wxString& path) {
  std::string bytes;
  for (long row = 0; row < GetItemCount(); ++row) {
    bytes += TextFileLine(GetItemText(row, 0));
  }
  return ReplaceFileContents(path, bytes);
}
