#pragma once
// Windows: the rows are shown by the system's list view, in virtual mode.

#include <wx/listctrl.h>

class RowViewBase : public wxListCtrl {
 public:
  using wxListCtrl::wxListCtrl;

 protected:
  /// The text of a cell; the list view asks for the rows in view only.
  virtual wxString CellText(long row, int col) const = 0;
  wxString OnGetItemText(long item, long column) const override {
    return CellText(item, static_cast<int>(column));
  }
};
