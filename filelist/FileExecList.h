#pragma once
// The list of files every command works on. The control itself is the only store of the
// rows: column 0 the path as added, column 1 its extension in capitals, column 2 what the
// filter or copy command wrote, column 3 the last run's result of the row, and as item data
// the insertion number that a header click sorts by.

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <functional>
#include <optional>

#include "filelist/ListUndo.h"

class FileExecList : public wxListCtrl {
 public:
  /// `parent` holds the list; `frame` is the main window that its messages go to.
  FileExecList(wxWindow* parent, wxFrame* frame, wxWindowID id, const int widths[4],
               const wxPoint& pos, const wxSize& size, long style);

  void InsertPath(long index, const wxString& path);
  void AppendPath(const wxString& path);
  /// Column 0 of the row, or an empty text when there is no such row.
  wxString GetRowPath(long row) const;
  /// Column 1 of the row in small letters, or an empty text when there is no such row.
  wxString GetRowExtension(long row) const;

  /// Deletes every row whose extension is not `extension` (any case); gives the count.
  int RemoveOtherExtensions(const wxString& extension);
  /// Copies every listed file into `folder` (see CopyFileSafely), writing the target into
  /// column 2 of each row that was copied and logging why any other row was not. A second
  /// row that would land on a file this call already copied is skipped. `turnLoop` is
  /// called every few milliseconds while a large file is copied.
  void CopyFilesTo(const wxString& folder, const std::function<void()>& turnLoop);
  /// Writes one row path per line; true when the whole file was written.
  bool SaveList(const wxString& path);
  /// Keeps the rows whose number field is a multiple of `increment` (never 0).
  void FilterByNumber(int increment);

  /// Column 3: the last run's result of the row.
  void SetRowResult(long row, const wxString& text);
  wxString GetRowResult(long row) const;
  /// Empties column 3 of every row.
  void ClearResults();
  /// Deletes every row whose result is not a failure; gives the count.
  int KeepFailedRows();

  /// While locked (a run goes on) the rows stay as they are: drops, the row popup's
  /// delete and header clicks are refused.
  void SetLocked(bool locked) { m_locked = locked; }
  bool IsLocked() const { return m_locked; }

  /// Shows the row popup ("選択アイテムの削除") at `point`, in the list's client coordinates.
  void ShowRowPopup(const wxPoint& point);
  /// The row popup at the focused row (or else the first selected one), scrolled into view,
  /// as the Menu key and Shift+F10 ask; false, and no popup, when there is no such row.
  bool ShowRowPopupAtFocusedRow();
  /// Sends the row popup's command to the list, as choosing its item does.
  void DeleteSelectedRows();

  /// Every row and the next sort direction, for undo.
  ListSnapshot TakeSnapshot() const;
  /// Puts back the rows and the sort direction of a snapshot taken of this list.
  void Restore(const ListSnapshot& snapshot);
  /// Called just before the list's own commands change rows (delete selected, a drop):
  /// the main window remembers the rows for undo there.
  std::function<void()> beforeRowsChange;

  /// Shows a popup menu and returns when it has closed: the list's own PopupMenu. A test
  /// replaces it, since a real popup waits for a person.
  std::function<void(wxMenu& menu, const wxPoint& point)> popupShower;

 private:
  void OnDeleteSelected(wxCommandEvent& event);
  void OnColumnClick(wxListEvent& event);
  void OnItemRightClick(wxListEvent& event);

  wxFrame* m_frame;
  bool m_sortAscending = true;
  bool m_locked = false;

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

/// Sort callbacks on the insertion numbers: ascending and descending.
int wxCALLBACK CompareAscending(wxIntPtr a, wxIntPtr b, wxIntPtr sortData);
int wxCALLBACK CompareDescending(wxIntPtr a, wxIntPtr b, wxIntPtr sortData);
