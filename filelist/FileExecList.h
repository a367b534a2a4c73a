#pragma once
// The list of files every command works on: the platform's row view (RowView) showing the
// rows of its FileRows (column 0 the path as added, column 1 its extension in capitals,
// column 2 what the filter or copy command wrote, column 3 the last run's result). Commands
// change the rows and then tell the list what changed.

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <functional>
#include <optional>
#include <vector>

#include "filelist/Columns.h"
#include "filelist/FileRows.h"
#include "filelist/ListUndo.h"
#include "filelist/RowView.h"

class FileExecList : public RowView {
 public:
  /// `parent` holds the list; `frame` is the main window that its messages go to.
  FileExecList(wxWindow* parent, wxFrame* frame, wxWindowID id, const ColumnWidths& widths,
               const wxPoint& pos, const wxSize& size);

  /// The rows. The list shows every change of them as it is made: when rows were added,
  /// deleted or reordered, no row stays selected.
  FileRows& Rows() { return m_rows; }
  const FileRows& Rows() const { return m_rows; }

  void InsertPath(long index, const wxString& path);
  void AppendPath(const wxString& path);
  /// Column 0 of the row, or an empty text when there is no such row.
  wxString GetRowPath(long row) const { return m_rows.GetRowPath(row); }
  /// Column 1 of the row in small letters, or an empty text when there is no such row.
  wxString GetRowExtension(long row) const { return m_rows.GetRowExtension(row); }

  /// Deletes every row whose extension is not `extension` (any case); gives the count.
  int RemoveOtherExtensions(const wxString& extension);
  /// Writes one row path per line (FileRows::SaveBytes); true when the whole file was
  /// written. The paths the file's code could not hold exactly go to `lossy`, those written
  /// in escaped form to `escaped`, when given.
  bool SaveList(const wxString& path, std::vector<wxString>* lossy = nullptr,
                std::vector<wxString>* escaped = nullptr);
  /// Keeps the rows whose number field is a multiple of `increment` (never 0).
  void FilterByNumber(int increment);
  /// Keeps the rows whose job is not done (a failure, a stop, or never started: see
  /// IsUnfinished) and deletes the others, those without a result too; gives the count of
  /// rows deleted.
  int KeepFailedRows();
  /// Moves the cursor to the next row whose job is not done after the focused one (the one
  /// before it when not `forward`; round the ends), selects it alone, brings it into view
  /// and gives the list the keyboard; false when there is no such row.
  bool GoToUnfinished(bool forward);
  /// Column 3: the last run's result of the row.
  wxString GetRowResult(long row) const { return m_rows.CellText(row, kColResult); }

  /// While locked (a run goes on) the rows stay as they are: drops, the row popup's
  /// delete and header clicks are refused.
  void SetLocked(bool locked) { m_locked = locked; }
  bool IsLocked() const { return m_locked; }

  /// Shows the row popup ("選択アイテムの削除") at `point`, in the list's client coordinates.
  void ShowRowPopup(const wxPoint& point);
  /// The row popup at the focused row (or else the first selected one), scrolled into view,
  /// as the Menu key and Shift+F10 ask; false, and no popup, when there is no such row.
  bool ShowRowPopupAtFocusedRow();
  /// The row popup while it is open (its loop turns inside the window's), else null.
  wxMenu* OpenPopup() const { return m_openPopup; }
  /// Sends the row popup's command to the list, as choosing its item does.
  void DeleteSelectedRows();

  /// Where the list's own commands (delete selected, a drop) keep their undo steps.
  void SetUndoHistory(UndoHistory* history) { m_undo = history; }
  /// Puts back the rows of an undo step.
  void Restore(const ListSnapshot& snapshot);

  /// Shows a popup menu and returns when it has closed: the list's own PopupMenu. A test
  /// replaces it, since a real popup waits for a person.
  std::function<void(wxMenu& menu, const wxPoint& point)> popupShower;

 protected:
  wxString CellText(long row, int col) const override { return m_rows.CellText(row, col); }
  void HeaderClicked() override;
  void RowMenuAsked(const wxPoint& point) override { ShowRowPopup(point); }
  void RowActivated() override;

 private:
  void OnDeleteSelected(wxCommandEvent& event);

  wxFrame* m_frame;
  FileRows m_rows;
  UndoHistory* m_undo = nullptr;
  bool m_locked = false;
  wxMenu* m_openPopup = nullptr;

  friend class DndFile;
  wxDECLARE_EVENT_TABLE();
};

/// Drops from the file manager: every dropped path becomes a row, folders unexpanded.
class DndFile : public wxFileDropTarget {
 public:
  explicit DndFile(FileExecList* list) : m_list(list) {}
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& paths) override;

 private:
  FileExecList* m_list;
};

/// The row the keyboard's popup belongs to: the focused row, else the first selected one,
/// else nothing (also when the row is not below `count`).
std::optional<long> PopupRow(long focused, long firstSelected, long count);
/// Where the row popup opens for a row occupying `rowRect`: its lower left corner.
wxPoint RowPopupPoint(const wxRect& rowRect);
