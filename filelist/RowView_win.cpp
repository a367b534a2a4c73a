// Windows: the system's list view in virtual mode, which screen readers read as it is.
#include "filelist/RowView.h"

RowView::RowView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 const std::vector<ColumnLayout>& columns, const std::vector<int>& shownOrder)
    : RowViewBase(parent, id, pos, size, wxLC_REPORT | wxLC_VIRTUAL) {
  for (size_t i = 0; i < columns.size(); ++i)
    InsertColumn(static_cast<long>(i), columns[i].title,
                 columns[i].align == wxALIGN_CENTER ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT,
                 columns[i].width);
  // The columns stay numbered as inserted; the list view shows them in `shownOrder`.
  if (shownOrder.size() == columns.size()) {
    // Each array place is a position on screen and its value is a column number, so {2, 0, 1}
    // shows column 2 leftmost. The list view needs one entry for each column, so a `shownOrder` of
    // another length leaves the columns in the order they were inserted.
    wxArrayInt order;
    for (int col : shownOrder) order.push_back(col);
    SetColumnsOrder(order);
  }
  Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent&) { HeaderClicked(); });
  Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent& event) { RowMenuAsked(event.GetPoint()); });
  Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { RowActivated(); });
}

long RowView::ShownRowCount() const { return GetItemCount(); }

wxString RowView::ShownText(long row, int col) const { return GetItemText(row, col); }

int RowView::ColumnCount() const { return GetColumnCount(); }

wxString RowView::ColumnTitle(int col) const {
  wxListItem item;
  item.SetMask(wxLIST_MASK_TEXT);
  return GetColumn(col, item) ? item.GetText() : wxString();
}

int RowView::ColumnWidth(int col) const { return GetColumnWidth(col); }

void RowView::ResizeColumn(int col, int width) { SetColumnWidth(col, width); }

std::vector<long> RowView::SelectedRows() const {
  std::vector<long> rows;
  // A search from -1 begins before the first row. Each hit is the start of the next search, so the
  // rows come out in ascending order and none comes twice.
  for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(row);
  return rows;
}

void RowView::SelectRow(long row, bool selected) {
  // The last argument is the mask of states to change. With the selected bit alone in it, the
  // focus stays where it is.
  SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void RowView::ClearSelection() {
  // Item -1 stands for every row, so one call clears the whole selection.
  if (GetSelectedItemCount() > 0) SetItemState(-1, 0, wxLIST_STATE_SELECTED);
}

long RowView::FocusedRow() const { return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); }

void RowView::FocusRow(long row) { SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED); }

void RowView::EnsureRowVisible(long row) { EnsureVisible(row); }

long RowView::TopRow() const { return GetItemCount() > 0 ? GetTopItem() : -1; }

std::optional<wxRect> RowView::RowRect(long row) const {
  wxRect rect;
  if (!GetItemRect(row, rect)) return std::nullopt;
  return rect;
}

std::optional<wxRect> RowView::CellRect(long row, int col) const {
  wxRect rect;
  if (!GetSubItemRect(row, col, rect)) return std::nullopt;
  return rect;
}

int RowView::VisibleWidth() const { return GetClientSize().x; }

void RowView::ScrollSideways(int dx) { ScrollList(dx, 0); }

// Rows are only numbers in virtual mode, so a selection left in place would land on whatever the
// new rows hold at those numbers. It is cleared before the count changes. The redraw is needed
// even when the count stays the same, as the texts may differ.
void RowView::ShowRows(long count) {
  ClearSelection();
  SetItemCount(count);
  Refresh();
}

void RowView::ShowAddedRows(long count) {
  // The system's list keeps its selection and scroll place when it gets longer.
  SetItemCount(count);
  Refresh();
}

void RowView::ShowTexts(const std::vector<long>& rows) {
  // The system's list asks for the texts of the rows in view when it draws them.
  if (rows.empty() || rows.size() > 64) return Refresh();
  for (long row : rows)
    if (row >= 0 && row < GetItemCount()) RefreshItem(row);
}
