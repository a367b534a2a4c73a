#pragma once
// The undo of the list: a snapshot of every row before each change, the last twenty kept.
// A snapshot holds what the list control holds per row (the text of every column and the
// item data), whatever the number of columns, so a restored list is the list as it was.

#include <wx/listctrl.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class ListSnapshot {
 public:
  /// Every row of `list` in display order: all columns' texts and the item data.
  static ListSnapshot Of(const wxListCtrl& list);

  /// Makes `list` hold exactly the rows of the snapshot (texts and item data, display
  /// order; no row selected). Rows already there stay when the list is the snapshot with
  /// rows taken out, or the snapshot with rows added at the end; otherwise it is built
  /// anew. The list must have the snapshot's columns.
  void RestoreInto(wxListCtrl& list) const;

  /// The list's next header-click direction (FileExecList keeps it with its rows).
  bool sortAscending = true;

  long RowCount() const { return m_rows; }
  int ColumnCount() const { return m_columns; }
  /// The texts of one row (all columns) and its item data; for tests.
  std::vector<wxString> RowTexts(long row) const;
  wxUIntPtr RowData(long row) const;
  /// The memory the snapshot holds.
  size_t ByteSize() const { return sizeof *this + m_bytes.capacity(); }

 private:
  struct Row {
    std::vector<std::string> texts;  // UTF-8
    wxUIntPtr data = 0;
    int image = -1;
  };
  /// Whether row `index` of the list holds exactly `row`.
  bool Matches(const wxListCtrl& list, long index, const Row& row) const;
  /// Calls `visit(index, row)` for each row in order until it returns false.
  template <typename Visit>
  void Decode(Visit visit) const;

  // Row after row: per column the length of the prefix shared with the same column of the
  // row before, the length of the rest and the rest's UTF-8 bytes; then the item data as
  // its difference from the row before's, and the image index. Paths of one folder share most of
  // their bytes, so a row of a listed folder takes a few bytes instead of its whole path.
  std::string m_bytes;
  long m_rows = 0;
  int m_columns = 0;
};

/// The list's undo steps, the newest last; at most kMaxSteps, the oldest dropped first.
class UndoHistory {
 public:
  static constexpr size_t kMaxSteps = 20;

  template <typename Snapshot>
  void Push(Snapshot&& snapshot) {
    m_steps.push_back(std::forward<Snapshot>(snapshot));
    while (m_steps.size() > kMaxSteps) m_steps.pop_front();
  }
  /// The newest step, taken off the history; nothing when empty.
  std::optional<ListSnapshot> Pop();
  /// Forgets the newest step (a command that changed nothing after all).
  void DropNewest();
  bool Empty() const { return m_steps.empty(); }
  size_t Size() const { return m_steps.size(); }
  size_t ByteSize() const;

 private:
  std::deque<ListSnapshot> m_steps;
};
