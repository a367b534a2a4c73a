#include "filelist/FileExecList.h"

#include <wx/menu.h>

#include <cstdint>

#include "app/MainFrame.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "filelist/PathRules.h"

// clang-format off
wxBEGIN_EVENT_TABLE(FileExecList, wxListCtrl)
  EVT_MENU(ID_LIST_CLEAR, FileExecList::OnDeleteSelected)
  EVT_LIST_COL_CLICK(ID_FILE_LIST, FileExecList::OnColumnClick)
  EVT_LIST_ITEM_RIGHT_CLICK(ID_FILE_LIST, FileExecList::OnItemRightClick)
wxEND_EVENT_TABLE()
// clang-format on

FileExecList::FileExecList(wxFrame* parent, wxWindowID id, const int widths[3], const wxPoint& pos,
                           const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style), m_frame(parent) {
  InsertColumn(0, L"ファイル名", wxLIST_FORMAT_LEFT, widths[0]);
  InsertColumn(1, L"拡張子", wxLIST_FORMAT_CENTRE, widths[1]);
  InsertColumn(2, L"フィルター", wxLIST_FORMAT_CENTRE, widths[2]);
  SetDropTarget(new DndFile(this));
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
  SortItems(m_sortAscending ? CompareAscending : CompareDescending, 0);
  m_sortAscending = !m_sortAscending;
}

void FileExecList::OnItemRightClick(wxListEvent& event) {
  wxMenu menu;
  menu.Append(ID_LIST_CLEAR, L"選択アイテムの削除", wxString());
  PopupMenu(&menu, event.GetPoint());
}

void FileExecList::OnDeleteSelected(wxCommandEvent& WXUNUSED(event)) {
  int count = 0;
  long n = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  while (n != -1) {
    DeleteItem(n);
    ++count;
    n = GetNextItem(n - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  }
  LogAndShow(m_frame, wxString::Format(wxS("Clear %d files."), count));
}

bool DndFile::OnDropFiles(wxCoord WXUNUSED(x), wxCoord WXUNUSED(y), const wxArrayString& paths) {
  for (const wxString& path : paths) m_list->AppendPath(path);
  return true;
}
