#include "filelist/FileExecList.h"

#include <wx/menu.h>

#include "core/Ids.h"
#include "core/Messages.h"
#include "core/SafeSave.h"
#include "filelist/ListScroll.h"

wxBEGIN_EVENT_TABLE(FileExecList, wxListCtrl)
  EVT_MENU(ID_LIST_CLEAR, FileExecList::OnDeleteSelected)
  EVT_LIST_COL_CLICK(ID_FILE_LIST, FileExecList::OnColumnClick)
  EVT_LIST_ITEM_RIGHT_CLICK(ID_FILE_LIST, FileExecList::OnItemRightClick)
  EVT_LIST_ITEM_ACTIVATED(ID_FILE_LIST, FileExecList::OnItemActivated)
wxEND_EVENT_TABLE()

FileExecList::FileExecList(wxWindow* parent, wxFrame* frame, wxWindowID id, const int widths[4],
                           const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style | wxLC_VIRTUAL), m_frame(frame) {
  InsertColumn(0, L"ファイル名", wxLIST_FORMAT_LEFT, widths[0]);
  InsertColumn(1, L"拡張子", wxLIST_FORMAT_CENTRE, widths[1]);
  InsertColumn(2, L"フィルター", wxLIST_FORMAT_CENTRE, widths[2]);
  InsertColumn(3, L"結果", wxLIST_FORMAT_LEFT, widths[3]);
  SetDropTarget(new DndFile(this));
  popupShower = [this](wxMenu& menu, const wxPoint& point) { PopupMenu(&menu, point); };
}

wxString FileExecList::OnGetItemText(long item, long column) const {
  return m_rows.CellText(item, static_cast<int>(column));
}

void FileExecList::ShowColumn(int col) {
  wxRect cell;
  if (GetItemCount() == 0 || !GetSubItemRect(GetTopItem(), col, cell)) return;
  const int width = GetClientSize().x;
  int dx = 0;
  if (cell.GetRight() >= width) dx = cell.GetRight() - width + 1;
  if (cell.x - dx < 0) dx = cell.x;  // wider than the view: its start in view
  if (dx != 0) ScrollListSideways(this, dx);
}

void FileExecList::RowsChanged() {
  // The selection belongs to rows that may have moved or gone.
  if (GetSelectedItemCount() > 0) SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  SetItemCount(m_rows.Count());
  Refresh();
}

void FileExecList::TextsChanged() { Refresh(); }

void FileExecList::InsertPath(long index, const wxString& path) {
  m_rows.InsertPath(index, path);
  RowsChanged();
}

void FileExecList::AppendPath(const wxString& path) { InsertPath(m_rows.Count(), path); }

void FileExecList::OnColumnClick(wxListEvent& WXUNUSED(event)) {
  if (m_locked) return;
  m_rows.SortByInsertion();
  RowsChanged();
}

void FileExecList::OnItemRightClick(wxListEvent& event) { ShowRowPopup(event.GetPoint()); }

void FileExecList::OnItemActivated(wxListEvent& WXUNUSED(event)) {
  // Enter or a double click on a row: its output, as the popup's command shows it.
  wxCommandEvent show(wxEVT_MENU, ID_SHOW_OUTPUT);
  show.SetEventObject(this);
  ProcessWindowEvent(show);
}

void FileExecList::ShowRowPopup(const wxPoint& point) {
  wxMenu menu;
  menu.Append(ID_LIST_CLEAR, L"選択アイテムの削除", wxString());
  menu.Append(ID_SHOW_OUTPUT, L"このファイルの出力を表示", wxString());
  m_openPopup = &menu;
  popupShower(menu, point);
  m_openPopup = nullptr;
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

std::vector<long> FileExecList::SelectedRows() const {
  std::vector<long> rows;
  for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(row);
  return rows;
}

void FileExecList::Restore(const ListSnapshot& snapshot) {
  m_rows.Restore(snapshot);
  RowsChanged();
}

void FileExecList::OnDeleteSelected(wxCommandEvent& WXUNUSED(event)) {
  if (m_locked) return;
  long count = 0;
  {
    std::optional<UndoStep> step;
    if (m_undo) step.emplace(*m_undo, m_rows);
    count = m_rows.DeleteRows(SelectedRows());
  }
  if (count > 0) RowsChanged();
  LogAndShow(m_frame, wxString::Format(wxS("Clear %ld files."), count));
}

int FileExecList::RemoveOtherExtensions(const wxString& extension) {
  const long count = m_rows.RemoveOtherExtensions(extension);
  if (count > 0) RowsChanged();
  return static_cast<int>(count);
}

bool FileExecList::SaveList(const wxString& path, std::vector<wxString>* lossy) {
  return ReplaceFileContents(path, m_rows.SaveBytes(lossy));
}

void FileExecList::FilterByNumber(int increment) {
  if (m_rows.FilterByNumber(increment) > 0)
    RowsChanged();
  else
    TextsChanged();
}

int FileExecList::KeepFailedRows() {
  const long count = m_rows.KeepFailedRows();
  if (count > 0) RowsChanged();
  return static_cast<int>(count);
}

bool DndFile::OnDropFiles(wxCoord WXUNUSED(x), wxCoord WXUNUSED(y), const wxArrayString& paths) {
  if (m_list->IsLocked()) return false;
  if (paths.empty()) return true;
  const std::vector<wxString> added(paths.begin(), paths.end());
  const long listed = ListedPaths(m_list->m_rows).CountIn(added);
  {
    std::optional<UndoStep> step;
    if (m_list->m_undo) step.emplace(*m_list->m_undo, m_list->m_rows);
    m_list->m_rows.AppendPaths(added);
  }
  m_list->RowsChanged();
  if (listed > 0) LogLine(m_list->m_frame, AlreadyListedMessage(listed));
  return true;
}
