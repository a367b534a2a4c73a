#pragma once
// The control that shows the file list's rows: the system's list view on Windows, GTK's tree
// view on Linux. (The toolkit's own list on GTK is drawn by the toolkit and says nothing to a
// screen reader; the tree view gives every row, cell and header to the accessibility bus.)
// The rows live in FileRows: the view asks its owner for the texts of the rows in view.
// RowViewBase.h, from the platform's folder (gtk/ or win/), names the control.

#include <wx/gdicmn.h>

#include <optional>
#include <vector>

#include "RowViewBase.h"

class RowView : public RowViewBase {
 public:
  struct ColumnLayout {
    const wchar_t* title;
    wxAlignment align;  // wxALIGN_LEFT or wxALIGN_CENTER
    int width;
  };
  /// `columns` in the order of their numbers (`col` below); `shownOrder` the numbers in the
  /// order the control shows them, left to right (empty: as numbered).
  RowView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
          const std::vector<ColumnLayout>& columns, const std::vector<int>& shownOrder = {});

  /// The rows the control shows now, and the text of a cell as the control gets it.
  long ShownRowCount() const;
  wxString ShownText(long row, int col) const;

  int ColumnCount() const;
  wxString ColumnTitle(int col) const;
  /// The width the column was given or the user dragged it to (what is saved).
  int ColumnWidth(int col) const;
  void ResizeColumn(int col, int width);

  /// The selected rows, in order.
  std::vector<long> SelectedRows() const;
  void SelectRow(long row, bool selected = true);
  void ClearSelection();
  /// The row with the keyboard focus, or -1; moving it leaves the selection alone.
  long FocusedRow() const;
  void FocusRow(long row);

  void EnsureRowVisible(long row);
  /// The first row in view, or -1 without rows.
  long TopRow() const;
  /// Where a row, or one cell of it, is in the control's client coordinates; nothing when
  /// it is not in view.
  std::optional<wxRect> RowRect(long row) const;
  std::optional<wxRect> CellRect(long row, int col) const;
  /// The width of the rows' visible part, in the coordinates of CellRect.
  int VisibleWidth() const;
  /// Scrolls sideways, when needed, so that column `col` is in view (its right edge first
  /// when it does not fit), but never so far that the start of the rows (the first column
  /// shown) leaves the view: a row's name stays in view with its result. The column widths
  /// stay as they are.
  void ShowColumn(int col);

 protected:
  /// The rows may have been added, deleted or reordered: shows `count` rows, none selected.
  void ShowRows(long count);
  /// Rows were added after the shown ones: shows `count` rows; the rows shown before keep
  /// their selection, focus and place.
  void ShowAddedRows(long count);
  /// The texts of `rows` changed (of every row when none are given), the rows staying the
  /// same.
  void ShowTexts(const std::vector<long>& rows = {});

  // What the person did with the control.
  virtual void HeaderClicked() = 0;
  /// A right click on a row, at `point` (client coordinates).
  virtual void RowMenuAsked(const wxPoint& point) = 0;
  /// Enter or a double click on a row.
  virtual void RowActivated() = 0;

 private:
  /// Scrolls the rows `dx` pixels to the right (left when negative).
  void ScrollSideways(int dx);
};
