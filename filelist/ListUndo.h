#pragma once
// The undo of the list: a snapshot of every row before each change, the last twenty kept,
// and the scoped step that takes one around a command.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filelist/FileRows.h"

class ListSnapshot {
 public:
  /// The next header-click direction.
  bool sortAscending = true;

  long RowCount() const { return m_rows; }
  /// The memory the snapshot holds.
  size_t ByteSize() const { return sizeof *this + m_bytes.capacity(); }

 private:
  friend class FileRows;
  static ListSnapshot Of(const std::vector<FileRows::Row>& rows);
  std::vector<FileRows::Row> Rows() const;

  // Row after row: for the path, the extension and the filter text the length of the
  // prefix shared with the row before's, the length of the rest and the rest's bytes; then
  // the insertion number as its difference from the row before's, and the result. Paths of
  // one folder share most of their bytes, so a row of a listed folder takes a few bytes
  // instead of its whole path.
  std::string m_bytes;
  long m_rows = 0;
};

/// The list's undo steps, the newest last; at most kMaxSteps, the oldest dropped first.
class UndoHistory {
 public:
  static constexpr size_t kMaxSteps = 20;

  void Push(ListSnapshot snapshot);
  /// The newest step, taken off the history; nothing when empty.
  std::optional<ListSnapshot> Pop();
  bool Empty() const { return m_steps.empty(); }
  size_t Size() const { return m_steps.size(); }
  size_t ByteSize() const;
  /// Called after each step pushed or taken (the window's undo command follows at once).
  void OnChange(std::function<void()> notify) { m_notify = std::move(notify); }

 private:
  std::deque<ListSnapshot> m_steps;
  std::function<void()> m_notify;
};

/// One command's undo step: the rows as they are when it opens, kept in the history when
/// it closes only if the rows changed meanwhile. A command that changes nothing leaves no
/// step behind.
class UndoStep {
 public:
  UndoStep(UndoHistory& history, const FileRows& rows)
      : m_history(history), m_rows(rows), m_before(rows.TakeSnapshot()), m_revision(rows.Revision()) {}
  ~UndoStep() {
    if (m_rows.Revision() != m_revision) m_history.Push(std::move(m_before));
  }
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

 private:
  UndoHistory& m_history;
  const FileRows& m_rows;
  ListSnapshot m_before;
  std::uint64_t m_revision;
};
