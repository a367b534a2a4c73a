#pragma once
// The rows of the file list, apart from any window: per row the path as added, its
// extension, the text the filter or copy command wrote, the insertion number a header
// click sorts by, and the last run's result. The list control shows these rows; every
// command reads and changes them here.

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "filelist/RowResults.h"

class ListSnapshot;

/// The list's columns, in the order a row's texts are read (CellText); their titles and
/// widths are in filelist/Columns.h.
enum Column : int { kColPath, kColExtension, kColFilter, kColResult, kColumnCount };

/// What one change of the rows did, as a view of them needs to know it.
struct RowsChange {
  enum class Kind {
    Texts,  ///< texts of rows changed (results, filter texts); the rows are the same
    Rows,   ///< rows were added, deleted or reordered
    Added,  ///< rows were added after the last one; the rows before stay as they were
  };
  Kind kind = Kind::Rows;
  /// With Texts: the rows whose texts changed, or none for every row.
  std::vector<long> rows;
};

class FileRows {
 public:
  FileRows() = default;
  /// A copy or move carries the rows, never the handler of changes (see OnChange).
  FileRows(const FileRows& other);
  FileRows(FileRows&& other) noexcept;
  FileRows& operator=(const FileRows& other);
  FileRows& operator=(FileRows&& other) noexcept;

  /// `handler` hears of every change of the rows or of their texts once the change is
  /// made: one call a change, however many rows it touched. A view of the rows sets it.
  void OnChange(std::function<void(const RowsChange&)> handler) { m_onChange = std::move(handler); }

  long Count() const { return static_cast<long>(m_rows.size()); }

  /// Adds a row for `path` at `index` (clamped to the rows there) with the insertion number
  /// `index`: the number a row gets is its position when it came, so after deletions two
  /// rows can hold the same number.
  void InsertPath(long index, const wxString& path);
  /// InsertPath at the end.
  void AppendPath(const wxString& path);
  /// Many rows at the end, each as AppendPath would add it.
  void AppendPaths(const std::vector<wxString>& paths);
  /// The rows of `batch` at the end, numbered as AppendPath would number them (their
  /// filter texts and results go with them); `batch` is left empty.
  void AppendRows(FileRows&& batch);
  /// Moves the first `most` rows (or all there are) out into a FileRows of their own.
  FileRows TakeFront(size_t most);

  /// The path as added, or an empty text when there is no such row.
  wxString GetRowPath(long row) const;
  /// The extension in small letters, or an empty text when there is no such row.
  wxString GetRowExtension(long row) const;
  /// What the filter or copy command wrote, or an empty text.
  wxString GetRowFilter(long row) const;
  RowResult GetRowResult(long row) const;
  /// The insertion number, or -1 when there is no such row.
  std::int32_t GetRowNumber(long row) const;
  /// The text of one column as the list shows it: the path, the extension in capitals, the
  /// filter text, the result; empty for anything else.
  wxString CellText(long row, int column) const;

  void SetRowFilter(long row, const wxString& text);
  void SetRowResult(long row, const RowResult& result);
  /// Many rows' filter texts or results as one change.
  void SetRowFilters(const std::vector<std::pair<long, wxString>>& texts);
  void SetRowResults(const std::vector<std::pair<long, RowResult>>& results);
  /// Empties the result of every row.
  void ClearResults();

  /// Deletes every row; gives the count.
  long Clear();
  /// Deletes the given rows (any order, duplicates and rows out of range ignored); gives
  /// how many went.
  long DeleteRows(std::vector<long> rows);
  /// Deletes every row whose extension is not `extension` (any case); gives the count.
  long RemoveOtherExtensions(const wxString& extension);
  /// Writes every row's number field into its filter text and keeps the rows whose number
  /// is a multiple of `increment` (see FilterRules.h); 0 changes nothing. Gives the count
  /// deleted.
  long FilterByNumber(int increment);
  /// Keeps the rows whose job is not done (a failure, a stop, or never started: see
  /// IsUnfinished) and deletes the others, those without a result too; gives the count of
  /// rows deleted.
  long KeepFailedRows();
  /// Whether any row's job is not done (IsUnfinished): what 続きから実行, 失敗したファイルだけ
  /// 残す and F8 act on. Counted once after a change, then remembered.
  bool HasUnfinished() const;
  /// The first row after `from` (before it when not `forward`) whose job is not done, going
  /// round the ends (`from` itself last); a `from` outside the rows starts before the first
  /// row (after the last). Nothing when there is no such row.
  std::optional<long> NextUnfinished(long from, bool forward) const;
  /// Sorts by insertion number, ascending and descending in turn (rows of the same number
  /// keep their order); the direction flips even when there are no rows.
  void SortByInsertion();
  /// Puts the rows in the natural order of their paths ("a2" before "a10"), letter case
  /// ignored when `ignoreCase`; rows of equal paths keep their order.
  void SortByName(bool ignoreCase);
  /// Deletes every row whose `identity` (of its path) a row above it has already; gives
  /// the count deleted.
  long RemoveDuplicates(const std::function<wxString(const wxString& path)>& identity);
  bool NextSortAscending() const { return m_sortAscending; }

  /// One path per line in the saved list's form (ListFileLine); the paths that could not
  /// be written exactly go to `lossy`, those written in escaped form (a line feed in the
  /// name) to `escaped`, when given.
  std::string SaveBytes(std::vector<wxString>* lossy = nullptr,
                        std::vector<wxString>* escaped = nullptr) const;

  /// Every row and the next sort direction, for undo.
  ListSnapshot TakeSnapshot() const;
  /// Puts back the rows and the sort direction of a snapshot.
  void Restore(const ListSnapshot& snapshot);

  /// Grows at every change of the rows (not of the results): whether a command changed
  /// anything.
  std::uint64_t Revision() const { return m_revision; }

 private:
  friend class ListSnapshot;
  friend class ListedPaths;
  struct Row {
    std::string path;       // UTF-8, as added
    std::string extension;  // UTF-8, in capitals
    std::string filter;     // UTF-8
    std::int32_t number = 0;
    RowResult result;
  };
  static Row MakeRow(const wxString& path, std::int32_t number);
  /// Tells the handler of a change (the rows' revision grows with a change of rows).
  void Changed(RowsChange::Kind kind, std::vector<long> rows = {});
  void MakeRoom(size_t more);
  bool Has(long row) const { return row >= 0 && row < Count(); }
  /// Keeps the rows for which `keep` is true; gives the count deleted.
  template <typename Keep>
  long KeepRows(Keep keep);
  /// KeepRows without telling the change.
  template <typename Keep>
  long KeepRowsQuietly(Keep keep);

  std::vector<Row> m_rows;
  bool m_sortAscending = true;
  std::uint64_t m_revision = 0;
  mutable std::optional<bool> m_hasUnfinished;  ///< HasUnfinished, until the next change
  std::function<void(const RowsChange&)> m_onChange;
};

/// The paths a list holds when it is made, to tell how many of those being added it has
/// already (the same path, as written).
class ListedPaths {
 public:
  explicit ListedPaths(const FileRows& rows);
  long CountIn(const FileRows& added) const;
  long CountIn(const std::vector<wxString>& added) const;

 private:
  std::unordered_set<std::string> m_paths;
};

/// "そのうち %ld 件はすでにリストにありました．"
wxString AlreadyListedMessage(long count);
