#pragma once
// GTK: the rows are shown by GTK's tree view (the toolkit's wxDataViewCtrl) over a virtual
// list model that asks for the texts of the rows in view only.

#include <wx/dataview.h>

class RowModel;

class RowViewBase : public wxDataViewCtrl {
 public:
  using wxDataViewCtrl::wxDataViewCtrl;

 protected:
  /// The text of a cell.
  virtual wxString CellText(long row, int col) const = 0;

  RowModel* m_model = nullptr;  // the control holds it

  friend class RowModel;
};
