/*
 * Puts a FileRows on screen through RowView and turns popup commands, header clicks and file drops
 * into changes of those rows. A change is made in m_rows, whose handler, set in the constructor,
 * then picks the matching redraw, so the methods here do not refresh the view themselves. The
 * popup's delete and a drop also respect m_locked and record an undo step when a history is set;
 * plain row methods such as FilterByNumber do neither.
 */
#include "filelist/FileExecList.h"

#include <wx/menu.h>

#include "core/Accessibility.h"
#include "core/Ids.h"
#include "core/Messages.h"
#include "core/SafeSave.h"

wxBEGIN_EVENT_TABLE(FileExecList, RowView)
  EVT_MENU(ID_LIST_CLEAR, FileExecList::OnDeleteSelected)
wxEND_EVENT_TABLE()

namespace {
std::vector<RowView::ColumnLayout> ColumnLayouts(const ColumnWidths& widths) {
  std::vector<RowView::ColumnLayout> layout;
  for (size_t c = 0; c < kColumns.size(); ++c)
    layout.push_back({kColumns[c].title, kColumns[c].align, widths[c]});
  return layout;
}
}  // namespace

FileExecList::FileExecList(wxWindow* parent, wxFrame* frame, wxWindowID id,
                           const ColumnWidths& widths, const wxPoint& pos, const wxSize& size)
    : RowView(parent, id, pos, size, ColumnLayouts(widths),
              std::vector<int>(kShownOrder.begin(), kShownOrder.end())),
      m_frame(frame) {
  m_rows.OnChange([this](const RowsChange& change) {
    switch (change.kind) {
      case RowsChange::Kind::Rows:
        return ShowRows(m_rows.Count());  // the selection belongs to rows that may have moved or gone
      case RowsChange::Kind::Added:
        return ShowAddedRows(m_rows.Count());
      case RowsChange::Kind::Texts:
        return ShowTexts(change.rows);
    }
  });
  SetDropTarget(new DndFile(this));
  NameForAssistiveTechnology(this, L"ファイルリスト");
  popupShower = [this](wxMenu& menu, const wxPoint& point) { PopupMenu(&menu, point); };
}

void FileExecList::InsertPath(long index, const wxString& path) { m_rows.InsertPath(index, path); }

void FileExecList::AppendPath(const wxString& path) { InsertPath(m_rows.Count(), path); }

bool FileExecList::GoToUnfinished(bool forward) {
  // The search checks the focused row last, so when that is the sole unfinished row it is found
  // again and the result is still true. A failed search leaves the selection as it was.
  const std::optional<long> row = m_rows.NextUnfinished(FocusedRow(), forward);
  if (!row) return false;
  ClearSelection();
  FocusRow(*row);
  SelectRow(*row);
  EnsureRowVisible(*row);
  SetFocus();
  return true;
}

void FileExecList::HeaderClicked() {
  if (m_locked) return;
  m_rows.SortByInsertion();
}

void FileExecList::RowActivated() {
  // Enter or a double click on a row: its output, as the popup's command shows it.
  wxCommandEvent show(wxEVT_MENU, ID_SHOW_OUTPUT);
  show.SetEventObject(this);
  // The event starts at the list, whose own table has no entry for ID_SHOW_OUTPUT; being a command
  // event, it can climb to the parent windows for handling.
  ProcessWindowEvent(show);
}

void FileExecList::ShowRowPopup(const wxPoint& point) {
  wxMenu menu;
  menu.Append(ID_LIST_CLEAR, L"選択アイテムの削除", wxString());
  menu.Append(ID_SHOW_OUTPUT, L"このファイルの出力を表示", wxString());
  // The menu lives on the stack, so popupShower must not return before it has closed. The pointer
  // is cleared before the menu is destroyed.
  m_openPopup = &menu;
  popupShower(menu, point);
  m_openPopup = nullptr;
}

std::optional<long> PopupRow(long focused, long firstSelected, long count) {
  // With 5 rows, focused -1 and first selected 3 give row 3; a focused row of 7 is out of range
  // and falls through to the selection too.
  for (long row : {focused, firstSelected})
    if (row >= 0 && row < count) return row;
  return std::nullopt;
}

wxPoint RowPopupPoint(const wxRect& rowRect) { return rowRect.GetBottomLeft(); }

bool FileExecList::ShowRowPopupAtFocusedRow() {
  const std::vector<long> selected = SelectedRows();
  const std::optional<long> row =
      PopupRow(FocusedRow(), selected.empty() ? -1 : selected.front(), ShownRowCount());
  if (!row) return false;
  // Scrolled first, so that the rectangle asked for next is the row's place after the scroll.
  EnsureRowVisible(*row);
  const std::optional<wxRect> rect = RowRect(*row);
  if (!rect) return false;
  ShowRowPopup(RowPopupPoint(*rect));
  return true;
}

void FileExecList::DeleteSelectedRows() {
  wxCommandEvent command(wxEVT_MENU, ID_LIST_CLEAR);
  command.SetEventObject(this);
  ProcessWindowEvent(command);
}

void FileExecList::Restore(const ListSnapshot& snapshot) { m_rows.Restore(snapshot); }

void FileExecList::OnDeleteSelected(wxCommandEvent& WXUNUSED(event)) {
  if (m_locked) return;
  long count = 0;
  {
    // The step is built before the rows go and ends with this block, ahead of the log line.
    // Without a history it stays empty and the rows are deleted all the same.
    std::optional<UndoStep> step;
    if (m_undo) step.emplace(*m_undo, m_rows);
    count = m_rows.DeleteRows(SelectedRows());
  }
  LogAndShow(m_frame, wxString::Format(wxS("Clear %ld files."), count));
}

int FileExecList::RemoveOtherExtensions(const wxString& extension) {
  return static_cast<int>(m_rows.RemoveOtherExtensions(extension));
}

bool FileExecList::SaveList(const wxString& path, std::vector<wxString>* lossy,
                            std::vector<wxString>* escaped) {
  return ReplaceFileContents(path, m_rows.SaveBytes(lossy, escaped));
}

void FileExecList::FilterByNumber(int increment) { m_rows.FilterByNumber(increment); }

int FileExecList::KeepFailedRows() { return static_cast<int>(m_rows.KeepFailedRows()); }

bool DndFile::OnDropFiles(wxCoord WXUNUSED(x), wxCoord WXUNUSED(y), const wxArrayString& paths) {
  if (m_list->IsLocked()) return false;
  if (paths.empty()) return true;
  const std::vector<wxString> added(paths.begin(), paths.end());
  // Counted before the append, since afterwards every dropped path would be found in the list. The
  // count is only reported: paths listed already are added again.
  const long listed = ListedPaths(m_list->m_rows).CountIn(added);
  {
    std::optional<UndoStep> step;
    if (m_list->m_undo) step.emplace(*m_list->m_undo, m_list->m_rows);
    m_list->m_rows.AppendPaths(added);
  }
  if (listed > 0) LogLine(m_list->m_frame, AlreadyListedMessage(listed));
  return true;
}
