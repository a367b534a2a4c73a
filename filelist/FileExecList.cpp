#include "filelist/FileExecList.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "core/FileOps.h"
#include "core/Ids.h"
#include "core/Messages.h"
#include "core/SafeCopy.h"
#include "core/SafeSave.h"
#include "core/TextUtil.h"
#include "filelist/FilterRules.h"
#include "filelist/ListRules.h"
#include "filelist/PathRules.h"
#include "filelist/RowResults.h"

wxBEGIN_EVENT_TABLE(FileExecList, wxListCtrl)
  EVT_MENU(ID_LIST_CLEAR, FileExecList::OnDeleteSelected)
  EVT_LIST_COL_CLICK(ID_FILE_LIST, FileExecList::OnColumnClick)
  EVT_LIST_ITEM_RIGHT_CLICK(ID_FILE_LIST, FileExecList::OnItemRightClick)
wxEND_EVENT_TABLE()

FileExecList::FileExecList(wxWindow* parent, wxFrame* frame, wxWindowID id, const int widths[3],
                           const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style), m_frame(frame) {
  InsertColumn(0, L"ファイル名", wxLIST_FORMAT_LEFT, widths[0]);
  InsertColumn(1, L"拡張子", wxLIST_FORMAT_CENTRE, widths[1]);
  InsertColumn(2, L"フィルター", wxLIST_FORMAT_CENTRE, widths[2]);
  InsertColumn(3, L"結果", wxLIST_FORMAT_LEFT, widths[3]);
  SetDropTarget(new DndFile(this));
  popupShower = [this](wxMenu& menu, const wxPoint& point) { PopupMenu(&menu, point); };
}

void FileExecList::InsertPath(long index, const wxString& path) {
  const long row = InsertItem(index, path, 0);
  SetItemData(row, static_cast<std::int32_t>(index));
  SetItem(row, 1, RowExtensionOf(path));
}

void FileExecList::AppendPath(const wxString& path) { InsertPath(GetItemCount(), path); }

wxString FileExecList::GetRowPath(long row) const {
  if (row < 0 || row >= GetItemCount()) return wxString();
  return GetItemText(row, 0);
}

wxString FileExecList::GetRowExtension(long row) const {
  if (row < 0 || row >= GetItemCount()) return wxString();
  return AsciiLower(GetItemText(row, 1));
}

int wxCALLBACK CompareAscending(wxIntPtr a, wxIntPtr b, wxIntPtr WXUNUSED(sortData)) {
  const auto x = static_cast<std::int32_t>(a), y = static_cast<std::int32_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int wxCALLBACK CompareDescending(wxIntPtr a, wxIntPtr b, wxIntPtr sortData) {
  return CompareAscending(b, a, sortData);
}

void FileExecList::OnColumnClick(wxListEvent& WXUNUSED(event)) {
  if (m_locked) return;
  SortItems(m_sortAscending ? CompareAscending : CompareDescending, 0);
  m_sortAscending = !m_sortAscending;
}

void FileExecList::OnItemRightClick(wxListEvent& event) { ShowRowPopup(event.GetPoint()); }

void FileExecList::ShowRowPopup(const wxPoint& point) {
  wxMenu menu;
  menu.Append(ID_LIST_CLEAR, L"選択アイテムの削除", wxString());
  popupShower(menu, point);
}

std::optional<long> PopupRow(long focused, long firstSelected, long count) {
  for (long row : {focused, firstSelected})
    if (row >= 0 && row < count) return row;
  return std::nullopt;
}

wxPoint RowPopupPoint(const wxRect& rowRect) { return rowRect.GetBottomLeft(); }

bool FileExecList::ShowRowPopupAtFocusedRow() {
  const std::optional<long> row =
      PopupRow(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED),
               GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), GetItemCount());
  if (!row) return false;
  EnsureVisible(*row);
  wxRect rect;
  if (!GetItemRect(*row, rect)) return false;
  ShowRowPopup(RowPopupPoint(rect));
  return true;
}

void FileExecList::DeleteSelectedRows() {
  wxCommandEvent command(wxEVT_MENU, ID_LIST_CLEAR);
  command.SetEventObject(this);
  ProcessWindowEvent(command);
}

ListSnapshot FileExecList::TakeSnapshot() const {
  ListSnapshot snapshot = ListSnapshot::Of(*this);
  snapshot.sortAscending = m_sortAscending;
  return snapshot;
}

void FileExecList::Restore(const ListSnapshot& snapshot) {
  snapshot.RestoreInto(*this);
  m_sortAscending = snapshot.sortAscending;
}

void FileExecList::OnDeleteSelected(wxCommandEvent& WXUNUSED(event)) {
  if (m_locked) return;
  if (beforeRowsChange && GetSelectedItemCount() > 0) beforeRowsChange();
  int count = 0;
  long n = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  while (n != -1) {
    DeleteItem(n);
    ++count;
    n = GetNextItem(n - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  }
  LogAndShow(m_frame, wxString::Format(wxS("Clear %d files."), count));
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

void FileExecList::CopyFilesTo(const wxString& folder, const std::function<void()>& turnLoop) {
  int count = 0;
  // The files this batch has written, by identity: a second row of the same name is skipped
  // instead of overwriting the first one's copy.
  std::set<std::pair<std::uint64_t, std::uint64_t>> copied;
  for (long row = 0; row < GetItemCount(); ++row) {
    const wxString source = GetItemText(row, 0);
    const wxString target = CopyTargetFor(folder, source);
    const FileState existing = StateOf(target);
    if (existing.exists && copied.count({existing.device, existing.inode}) != 0) {
      LogLine(m_frame,
              wxString::Format(L"%s は同じ名前のファイルを既にコピーしました．スキップします．",
                               source));
      continue;
    }
    const CopyResult result = CopyFileSafely(source, target, turnLoop);
    switch (result.outcome) {
      case CopyOutcome::kCopied: {
        ++count;
        SetItem(row, 2, target);
        const FileState made = StateOf(target);
        copied.insert({made.device, made.inode});
        break;
      }
      case CopyOutcome::kNotRegular:
        LogLine(m_frame,
                wxString::Format(L"%s は通常のファイルではありません．スキップします．", source));
        break;
      case CopyOutcome::kSameFile:
        // Copying a file onto itself would only put it at risk.
        LogLine(m_frame,
                wxString::Format(L"%s はコピー元と同じファイルです．スキップします．", source));
        break;
      case CopyOutcome::kWriteProtected:
        LogLine(m_frame, wxString::Format(L"%s は書き込み禁止です．スキップします．", target));
        break;
      case CopyOutcome::kFailed:
        LogLine(m_frame,
                wxString::Format(L"%s をコピーできませんでした．（%s）", source, result.reason));
        break;
    }
  }
  wxLogMessage("%s", wxString::Format(L"%d ファイルコピーしました", count));
}

bool FileExecList::SaveList(const wxString& path) {
  std::string bytes;
  for (long row = 0; row < GetItemCount(); ++row) bytes += TextFileLine(GetItemText(row, 0));
  return ReplaceFileContents(path, bytes);
}

void FileExecList::FilterByNumber(int increment) {
  if (increment == 0) return;
  wxListItem item;
  item.SetMask(wxLIST_MASK_TEXT);
  item.SetColumn(0);
  long n = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_DONTCARE);
  while (n != -1) {
    item.SetId(n);
    if (GetItem(item)) {
      const wxString field = NumberFieldOf(item.GetText());
      SetItem(n, 2, field);
      if (!KeepsRow(LeadingInteger(field), increment)) {
        DeleteItem(n);
        --n;
      }
    }
    n = GetNextItem(n, wxLIST_NEXT_ALL, wxLIST_STATE_DONTCARE);
  }
}

void FileExecList::SetRowResult(long row, const wxString& text) {
  if (row >= 0 && row < GetItemCount()) SetItem(row, 3, text);
}

wxString FileExecList::GetRowResult(long row) const {
  if (row < 0 || row >= GetItemCount()) return wxString();
  return GetItemText(row, 3);
}

void FileExecList::ClearResults() {
  for (long row = 0; row < GetItemCount(); ++row)
    if (!GetItemText(row, 3).empty()) SetItem(row, 3, wxString());
}

int FileExecList::KeepFailedRows() {
  int count = 0;
  for (long row = GetItemCount() - 1; row >= 0; --row) {
    if (IsFailureText(GetItemText(row, 3))) continue;
    DeleteItem(row);
    ++count;
  }
  return count;
}

bool DndFile::OnDropFiles(wxCoord WXUNUSED(x), wxCoord WXUNUSED(y), const wxArrayString& paths) {
  if (m_list->IsLocked()) return false;
  if (m_list->beforeRowsChange && !paths.empty()) m_list->beforeRowsChange();
  for (const wxString& path : paths) m_list->AppendPath(path);
  return true;
}
