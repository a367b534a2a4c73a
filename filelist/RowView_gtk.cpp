// GTK: the rows in GTK's tree view (wxDataViewCtrl) over a virtual list model. The tree view
// is a table to the accessibility bus: its header cells named by the column titles, a cell
// named by its text, the row count, and the focus and selection as events.
#include <algorithm>

#include "core/GtkLookup.h"
#include "filelist/RowView.h"

namespace {
// Cells whose text changed are told to the tree view (and so to a screen reader) one by one
// up to this many rows; beyond, the rows in view are and the rest is redrawn as it scrolls
// into view.
constexpr long kRowsToldOneByOne = 2000;

struct GdkRect {
  int x, y, width, height;
};

/// The tree view's visible part, in its tree coordinates.
GdkRect VisibleTreeRect(GtkWidget* treeView) {
  static auto* visible = GtkFunction<void(GtkWidget*, GdkRect*)>("gtk_tree_view_get_visible_rect");
  GdkRect rect{0, 0, 0, 0};
  if (visible && treeView) visible(treeView, &rect);
  return rect;
}

/// The column of the model's column `col` (the tree view shows them in another order).
wxDataViewColumn* ColumnAt(const wxDataViewCtrl* view, int col) {
  for (unsigned pos = 0; pos < view->GetColumnCount(); ++pos)
    if (wxDataViewColumn* column = view->GetColumn(pos))
      if (static_cast<int>(column->GetModelColumn()) == col) return column;
  return nullptr;
}

/// The sibling before `window` (the last one after the first) that Tab stops at.
wxWindow* PreviousTabStop(wxWindow* window) {
  const wxWindowList& siblings = window->GetParent()->GetChildren();
  auto at = siblings.Find(window);
  if (!at) return nullptr;
  for (auto node = at->GetPrevious() ? at->GetPrevious() : siblings.GetLast(); node && node != at;
       node = node->GetPrevious() ? node->GetPrevious() : siblings.GetLast()) {
    if (node->GetData()->IsShown() && node->GetData()->AcceptsFocusFromKeyboard())
      return node->GetData();
  }
  return nullptr;
}
}  // namespace

/// The rows as the tree view asks for them: the view's cell texts, never edited.
class RowModel : public wxDataViewVirtualListModel {
 public:
  RowModel(const RowViewBase* view, unsigned columns)
      : wxDataViewVirtualListModel(0), m_view(view), m_columns(columns) {}

  unsigned GetColumnCount() const override { return m_columns; }
  wxString GetColumnType(unsigned) const override { return wxS("string"); }
  void GetValueByRow(wxVariant& value, unsigned row, unsigned col) const override {
    value = m_view->CellText(static_cast<long>(row), static_cast<int>(col));
  }
  bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

 private:
  const RowViewBase* m_view;
  unsigned m_columns;
};

RowView::RowView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 const std::vector<ColumnLayout>& columns, const std::vector<int>& shownOrder)
    : RowViewBase(parent, id, pos, size, wxDV_MULTIPLE) {
  m_model = new RowModel(this, static_cast<unsigned>(columns.size()));
  AssociateModel(m_model);
  m_model->DecRef();
  // Appended in the order shown, each bound to its column of the model (its number).
  std::vector<int> order = shownOrder;
  if (order.size() != columns.size()) {
    order.clear();
    for (size_t i = 0; i < columns.size(); ++i) order.push_back(static_cast<int>(i));
  }
  for (int col : order) {
    const ColumnLayout& layout = columns[static_cast<size_t>(col)];
    auto* renderer = new wxDataViewTextRenderer(wxS("string"), wxDATAVIEW_CELL_INERT, layout.align);
    // A width of its own keeps GTK's fixed row height, so only the rows in view are asked for.
    AppendColumn(new wxDataViewColumn(layout.title, renderer, static_cast<unsigned>(col),
                                      layout.width, layout.align, wxDATAVIEW_COL_RESIZABLE));
  }
  Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, [this](wxDataViewEvent&) { HeaderClicked(); });
  Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent& event) {
    if (!event.GetItem().IsOk()) return;  // below the last row: nothing to delete
    // The popup's commands mean the row clicked, as on Windows.
    SetCurrentItem(event.GetItem());
    RowMenuAsked(event.GetPosition());
  });
  Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { RowActivated(); });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // GTK's own Enter and Space select the focused row alone (and Space opens it): here Enter
    // opens the focused row and keeps the selection, Space adds or removes the focused row,
    // as in the list they replace. Shift+Tab leaves the list as Tab does, rather than
    // stopping at the column headers (the sorts are menu commands).
    const int key = event.GetKeyCode();
    if (key == WXK_TAB && event.GetModifiers() == wxMOD_SHIFT) {
      if (wxWindow* previous = PreviousTabStop(this)) return previous->SetFocus();
      return event.Skip();
    }
    if (event.GetModifiers() != wxMOD_NONE) return event.Skip();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      if (FocusedRow() >= 0) RowActivated();
    } else if (key == WXK_SPACE) {
      const long row = FocusedRow();
      if (row >= 0) {
        const std::vector<long> selected = SelectedRows();
        SelectRow(row, !std::binary_search(selected.begin(), selected.end(), row));
      }
    } else {
      event.Skip();
    }
  });
}

long RowView::ShownRowCount() const { return static_cast<long>(m_model->GetCount()); }

wxString RowView::ShownText(long row, int col) const {
  if (row < 0 || row >= ShownRowCount()) return wxString();
  wxVariant value;
  m_model->GetValueByRow(value, static_cast<unsigned>(row), static_cast<unsigned>(col));
  return value.GetString();
}

int RowView::ColumnCount() const { return static_cast<int>(GetColumnCount()); }

wxString RowView::ColumnTitle(int col) const {
  const wxDataViewColumn* column = ColumnAt(this, col);
  return column ? column->GetTitle() : wxString();
}

int RowView::ColumnWidth(int col) const {
  // The width given or dragged to: GTK's allocated width would grow the last column with a
  // wide window, and is 0 before the first layout.
  static auto* fixed = GtkFunction<int(GtkWidget*)>("gtk_tree_view_column_get_fixed_width");
  const wxDataViewColumn* column = ColumnAt(this, col);
  if (!column) return 0;
  const int width = fixed ? fixed(column->GetGtkHandle()) : -1;
  return width > 0 ? width : column->GetWidth();
}

void RowView::ResizeColumn(int col, int width) {
  if (wxDataViewColumn* column = ColumnAt(this, col)) column->SetWidth(width);
}

std::vector<long> RowView::SelectedRows() const {
  wxDataViewItemArray items;
  GetSelections(items);
  std::vector<long> rows;
  rows.reserve(items.size());
  for (const wxDataViewItem& item : items) rows.push_back(static_cast<long>(m_model->GetRow(item)));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void RowView::SelectRow(long row, bool selected) {
  if (row < 0 || row >= ShownRowCount()) return;
  const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(row));
  if (selected)
    Select(item);
  else
    Unselect(item);
}

void RowView::ClearSelection() { UnselectAll(); }

long RowView::FocusedRow() const {
  const wxDataViewItem item = GetCurrentItem();
  return item.IsOk() ? static_cast<long>(m_model->GetRow(item)) : -1;
}

void RowView::FocusRow(long row) {
  if (row >= 0 && row < ShownRowCount())
    SetCurrentItem(m_model->GetItem(static_cast<unsigned>(row)));
}

void RowView::EnsureRowVisible(long row) {
  if (row < 0 || row >= ShownRowCount()) return;
  // A row wholly in view stays where it is; another one is brought to the middle at once,
  // through the vertical adjustment: GTK's own scroll animates over frames to come and can
  // stop short of a row further down.
  struct Rectangle {
    int x, y, width, height;
  };
  static auto* newPath = GtkFunction<void*(int, int)>("gtk_tree_path_new_from_indices");
  static auto* freePath = GtkFunction<void(void*)>("gtk_tree_path_free");
  static auto* area = GtkFunction<void(GtkWidget*, void*, void*, Rectangle*)>(
      "gtk_tree_view_get_background_area");
  static auto* adjustment = GtkFunction<void*(GtkWidget*)>("gtk_scrollable_get_vadjustment");
  static auto* value = GtkFunction<double(void*)>("gtk_adjustment_get_value");
  static auto* page = GtkFunction<double(void*)>("gtk_adjustment_get_page_size");
  static auto* setValue = GtkFunction<void(void*, double)>("gtk_adjustment_set_value");
  void* vadj = adjustment ? adjustment(GtkGetTreeView()) : nullptr;
  if (!newPath || !freePath || !area || !vadj || !value || !page || !setValue)
    return EnsureVisible(m_model->GetItem(static_cast<unsigned>(row)));
  void* path = newPath(static_cast<int>(row), -1);
  Rectangle rect{};
  area(GtkGetTreeView(), path, nullptr, &rect);  // in the rows' window, as scrolled now
  freePath(path);
  const double shown = page(vadj);
  if (rect.height > 0 && rect.y >= 0 && rect.y + rect.height <= shown) return;
  setValue(vadj, value(vadj) + rect.y - (shown - rect.height) / 2);
}

long RowView::TopRow() const {
  if (ShownRowCount() == 0) return -1;
  const wxDataViewItem item = GetTopItem();
  return item.IsOk() ? static_cast<long>(m_model->GetRow(item)) : 0;
}

std::optional<wxRect> RowView::RowRect(long row) const {
  if (row < 0 || row >= ShownRowCount()) return std::nullopt;
  const wxRect rect = GetItemRect(m_model->GetItem(static_cast<unsigned>(row)));
  if (rect.IsEmpty()) return std::nullopt;
  return rect;
}

std::optional<wxRect> RowView::CellRect(long row, int col) const {
  const wxDataViewColumn* column = ColumnAt(this, col);
  if (!column || row < 0 || row >= ShownRowCount()) return std::nullopt;
  const wxRect rect = GetItemRect(m_model->GetItem(static_cast<unsigned>(row)), column);
  if (rect.height == 0) return std::nullopt;
  return rect;
}

int RowView::VisibleWidth() const {
  return VisibleTreeRect(const_cast<RowView*>(this)->GtkGetTreeView()).width;
}

void RowView::ScrollSideways(int dx) {
  // The adjustment at once: GTK's own scroll_to_point animates, over frames to come.
  static auto* adjustment = GtkFunction<void*(GtkWidget*)>("gtk_scrollable_get_hadjustment");
  static auto* value = GtkFunction<double(void*)>("gtk_adjustment_get_value");
  static auto* setValue = GtkFunction<void(void*, double)>("gtk_adjustment_set_value");
  if (!adjustment || !value || !setValue) return;
  if (void* hadj = adjustment(GtkGetTreeView())) setValue(hadj, value(hadj) + dx);
}

void RowView::ShowRows(long count) {
  // A new model resets GTK's scroll position and focus: both come back where they still can.
  const long top = TopRow();
  const long focused = FocusedRow();
  m_model->Reset(static_cast<unsigned>(count));
  if (count == 0) return;
  if (focused >= 0) FocusRow(std::min(focused, count - 1));
  if (top > 0) {
    static auto* newPath = GtkFunction<void*(int, int)>("gtk_tree_path_new_from_indices");
    static auto* freePath = GtkFunction<void(void*)>("gtk_tree_path_free");
    static auto* scroll = GtkFunction<void(GtkWidget*, void*, void*, int, float, float)>(
        "gtk_tree_view_scroll_to_cell");
    if (newPath && freePath && scroll) {
      void* path = newPath(static_cast<int>(std::min(top, count - 1)), -1);
      scroll(GtkGetTreeView(), path, nullptr, 1, 0.0f, 0.0f);
      freePath(path);
    }
  }
}

void RowView::ShowAddedRows(long count) {
  const long shown = ShownRowCount();
  // A new model makes GTK walk every row (about a millisecond each thousand rows, at every
  // batch of a long add); a row told on its own costs about the same for that row only.
  // Where more rows come than there are, or the count went down, a new model is cheaper.
  if (count < shown || count - shown > std::max(shown, kRowsToldOneByOne)) return ShowRows(count);
  for (long row = shown; row < count; ++row) m_model->RowAppended();
}

void RowView::ShowTexts(const std::vector<long>& rows) {
  const long count = ShownRowCount();
  if (!rows.empty() && static_cast<long>(rows.size()) <= kRowsToldOneByOne) {
    for (long row : rows)
      if (row >= 0 && row < count) m_model->RowChanged(static_cast<unsigned>(row));
    return;
  }
  long first = 0, last = count - 1;
  if (count > kRowsToldOneByOne) {
    first = std::max(0L, TopRow());
    last = std::min(count - 1, first + std::max(1, GetCountPerPage()));
    Refresh();
  }
  for (long row = first; row <= last; ++row) m_model->RowChanged(static_cast<unsigned>(row));
}
