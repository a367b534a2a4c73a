/*
 * Holds the rows' texts as packed bytes and passes changes through Changed, which updates the
 * revision, drops the remembered HasUnfinished answer and calls the handler once the rows are in
 * their new state. Deletions say which rows to keep, and a shared pass closes the gaps. Readers
 * test the row with Has and unpack the text on the way out, so a row out of range gives an empty
 * value or -1. Rows are addressed by position, so a position held across a deletion or a sort may
 * mean another row.
 */
#include "filelist/FileRows.h"
#include "filelist/ListRules.h"

#include <set>

#include <algorithm>
#include <iterator>

#include "core/TextUtil.h"
#include "filelist/FilterRules.h"
#include "filelist/ListUndo.h"
#include "filelist/PathRules.h"

namespace {
// The rows keep their texts as bytes: each unit of the wide text as UTF-8 would write the
// code of that value, surrogates and codes beyond Unicode included, so any text a file
// name can be read as comes back unit for unit (the system's UTF-8 conversion refuses a
// lone surrogate, which a Windows name may hold).
std::string Pack(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (const wxUniChar c : text) {
    auto v = static_cast<std::uint32_t>(c.GetValue());
    if (v < 0x80) {
      out += static_cast<char>(v);
      continue;
    }
    // The number of bytes after the lead follows from the size of the value: 0x3042 takes 2,
    // giving 0xE0 | 3 = 0xE3, then its two lower groups of six bits as 0x81 and 0x82.
    int extra = v < 0x800 ? 1 : v < 0x10000 ? 2 : v < 0x200000 ? 3 : v < 0x4000000 ? 4 : 5;
    static const unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    out += static_cast<char>(kLead[extra] | (v >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i) out += static_cast<char>(0x80 | ((v >> (6 * i)) & 0x3F));
  }
  return out;
}

wxString Unpack(const std::string& bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    int extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
    // The mask leaves the lead's share of the value: 0xE3 with 2 bytes to follow gives 0xE3 & 0x0F
    // = 3, and 0x81 and 0x82 then bring back 0x3042. If the bytes end early, the loop below stops
    // with what it has.
    std::uint32_t v = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0 && i < bytes.size(); --extra)
      v = (v << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
    out += static_cast<wchar_t>(v);
  }
  return wxString(out);
}
}  // namespace

FileRows::FileRows(const FileRows& other)
    : m_rows(other.m_rows), m_sortAscending(other.m_sortAscending), m_revision(other.m_revision) {}

FileRows::FileRows(FileRows&& other) noexcept
    : m_rows(std::move(other.m_rows)),
      m_sortAscending(other.m_sortAscending),
      m_revision(other.m_revision) {}

// The target keeps its own handler and tells it. Its revision grows instead of taking the other's,
// so a revision noted before the assignment no longer matches.
FileRows& FileRows::operator=(const FileRows& other) {
  if (this == &other) return *this;
  m_rows = other.m_rows;
  m_sortAscending = other.m_sortAscending;
  Changed(RowsChange::Kind::Rows);
  return *this;
}

FileRows& FileRows::operator=(FileRows&& other) noexcept {
  if (this == &other) return *this;
  m_rows = std::move(other.m_rows);
  m_sortAscending = other.m_sortAscending;
  Changed(RowsChange::Kind::Rows);
  return *this;
}

// Texts leaves the revision alone because results do not count towards it; the methods that write
// filter texts raise it themselves. The remembered answer is dropped before the handler runs, so a
// handler that asks HasUnfinished gets a fresh one.
void FileRows::Changed(RowsChange::Kind kind, std::vector<long> rows) {
  if (kind != RowsChange::Kind::Texts) ++m_revision;
  m_hasUnfinished.reset();
  if (m_onChange) m_onChange(RowsChange{kind, std::move(rows)});
}

FileRows::Row FileRows::MakeRow(const wxString& path, std::int32_t number) {
  Row row;
  row.path = Pack(path);
  row.extension = Pack(RowExtensionOf(path));
  row.number = number;
  return row;
}

void FileRows::InsertPath(long index, const wxString& path) {
  // The clamped index is both place and insertion number: 99 in a list of 3 becomes 3. Rows behind
  // keep their numbers, so inserting at 1 among 0, 1, 2 leaves 0, 1, 1, 2. The change is told as
  // Rows even at the end, unlike AppendPaths.
  index = std::clamp(index, 0L, Count());
  m_rows.insert(m_rows.begin() + index, MakeRow(path, static_cast<std::int32_t>(index)));
  Changed(RowsChange::Kind::Rows);
}

void FileRows::AppendPath(const wxString& path) { InsertPath(Count(), path); }

// Room for `more` rows at the end, growing by half at least: rows added in many batches
// are not moved again for each one.
void FileRows::MakeRoom(size_t more) {
  const size_t needed = m_rows.size() + more;
  if (needed > m_rows.capacity()) m_rows.reserve(std::max(needed, m_rows.capacity() * 3 / 2));
}

void FileRows::AppendPaths(const std::vector<wxString>& paths) {
  if (paths.empty()) return;
  MakeRoom(paths.size());
  for (const wxString& path : paths) m_rows.push_back(MakeRow(path, static_cast<std::int32_t>(Count())));
  Changed(RowsChange::Kind::Added);
}

void FileRows::AppendRows(FileRows&& batch) {
  if (batch.m_rows.empty()) return;
  MakeRoom(batch.m_rows.size());
  for (Row& row : batch.m_rows) {
    // The number the row had in the batch is replaced by its position here: a batch added to 10
    // rows gets 10, 11 and so on.
    row.number = static_cast<std::int32_t>(Count());
    m_rows.push_back(std::move(row));
  }
  batch.m_rows.clear();
  batch.Changed(RowsChange::Kind::Rows);
  Changed(RowsChange::Kind::Added);
}

FileRows FileRows::TakeFront(size_t most) {
  FileRows front;
  // Taking everything swaps the vectors, with no row moved singly. Otherwise the first rows are
  // moved out and their emptied places erased; the rows left keep their insertion numbers.
  if (most >= m_rows.size()) {
    front.m_rows.swap(m_rows);
  } else {
    const auto end = m_rows.begin() + static_cast<std::ptrdiff_t>(most);
    front.m_rows.assign(std::make_move_iterator(m_rows.begin()), std::make_move_iterator(end));
    m_rows.erase(m_rows.begin(), end);
  }
  if (!front.m_rows.empty()) Changed(RowsChange::Kind::Rows);
  return front;
}

wxString FileRows::GetRowPath(long row) const {
  return Has(row) ? Unpack(m_rows[row].path) : wxString();
}

wxString FileRows::GetRowExtension(long row) const {
  return Has(row) ? AsciiLower(Unpack(m_rows[row].extension)) : wxString();
}

wxString FileRows::GetRowFilter(long row) const {
  return Has(row) ? Unpack(m_rows[row].filter) : wxString();
}

RowResult FileRows::GetRowResult(long row) const {
  return Has(row) ? m_rows[row].result : RowResult{};
}

std::int32_t FileRows::GetRowNumber(long row) const { return Has(row) ? m_rows[row].number : -1; }

wxString FileRows::CellText(long row, int column) const {
  if (!Has(row)) return wxString();
  switch (column) {
    case kColPath:
      return Unpack(m_rows[row].path);
    case kColExtension:
      return Unpack(m_rows[row].extension);
    case kColFilter:
      return Unpack(m_rows[row].filter);
    case kColResult:
      return ResultText(m_rows[row].result);
    default:
      return wxString();
  }
}

void FileRows::SetRowFilter(long row, const wxString& text) { SetRowFilters({{row, text}}); }

void FileRows::SetRowResult(long row, const RowResult& result) { SetRowResults({{row, result}}); }

void FileRows::SetRowFilters(const std::vector<std::pair<long, wxString>>& texts) {
  std::vector<long> changed;
  for (const auto& [row, text] : texts) {
    if (!Has(row)) continue;
    m_rows[row].filter = Pack(text);
    changed.push_back(row);
  }
  // An empty row list in a Texts change means every row, so a call that touched none has to stop
  // here.
  if (changed.empty()) return;
  ++m_revision;  // the filter texts are part of the rows an undo step puts back
  Changed(RowsChange::Kind::Texts, std::move(changed));
}

void FileRows::SetRowResults(const std::vector<std::pair<long, RowResult>>& results) {
  std::vector<long> changed;
  for (const auto& [row, result] : results) {
    if (!Has(row)) continue;
    m_rows[row].result = result;
    changed.push_back(row);
  }
  if (!changed.empty()) Changed(RowsChange::Kind::Texts, std::move(changed));
}

void FileRows::ClearResults() {
  for (Row& row : m_rows) row.result = RowResult{};
  Changed(RowsChange::Kind::Texts);
}

template <typename Keep>
long FileRows::KeepRows(Keep keep) {
  const long removed = KeepRowsQuietly(keep);
  if (removed > 0) Changed(RowsChange::Kind::Rows);
  return removed;
}

template <typename Keep>
long FileRows::KeepRowsQuietly(Keep keep) {
  // The rows are offered to keep once each, from the top, with their positions before the
  // deletion. With A B C D and B refused, C moves to place 1 and D to 2, then the vector is cut to
  // 3.
  size_t kept = 0;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (!keep(m_rows[i], i)) continue;
    if (kept != i) m_rows[kept] = std::move(m_rows[i]);
    ++kept;
  }
  const long removed = static_cast<long>(m_rows.size() - kept);
  m_rows.resize(kept);
  return removed;
}

long FileRows::Clear() {
  return KeepRows([](const Row&, size_t) { return false; });
}

long FileRows::DeleteRows(std::vector<long> rows) {
  std::vector<bool> gone(m_rows.size(), false);
  for (long row : rows)
    if (Has(row)) gone[row] = true;
  return KeepRows([&](const Row&, size_t i) { return !gone[i]; });
}

long FileRows::RemoveOtherExtensions(const wxString& extension) {
  const std::string keep = Pack(AsciiUpper(extension));
  return KeepRows([&](const Row& row, size_t) { return row.extension == keep; });
}

long FileRows::FilterByNumber(int increment) {
  if (increment == 0) return 0;
  std::vector<bool> keep(m_rows.size());
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const wxString field = NumberFieldOf(Unpack(m_rows[i].path));
    m_rows[i].filter = Pack(field);
    keep[i] = KeepsRow(LeadingInteger(field), increment);
  }
  if (m_rows.empty()) return 0;
  ++m_revision;  // the filter texts changed
  // One change: the rows that went, or else the texts written.
  const long removed = KeepRowsQuietly([&](const Row&, size_t i) { return keep[i]; });
  // KeepRows would stay silent when no row goes, although the filter texts were rewritten; Texts
  // without a row list then stands for all rows.
  Changed(removed > 0 ? RowsChange::Kind::Rows : RowsChange::Kind::Texts);
  return removed;
}

bool FileRows::HasUnfinished() const {
  // Code that alters a result has to reach Changed, or this remembered answer goes stale.
  if (!m_hasUnfinished)
    m_hasUnfinished = std::any_of(m_rows.begin(), m_rows.end(),
                                  [](const Row& row) { return IsUnfinished(row.result); });
  return *m_hasUnfinished;
}

std::optional<long> FileRows::NextUnfinished(long from, bool forward) const {
  const long count = Count();
  if (!HasUnfinished()) return std::nullopt;
  if (!Has(from)) from = forward ? -1 : count;
  for (long step = 1; step <= count; ++step) {
    // Adding count before the second % keeps the row from being negative: in 5 rows, one step back
    // from 0 gives -1, then 4. Forward from 4 gives 0, and step 5 returns to 4 itself. A start of
    // -1 or count makes the first step land on row 0 or 4.
    const long row = ((forward ? from + step : from - step) % count + count) % count;
    if (IsUnfinished(m_rows[row].result)) return row;
  }
  return std::nullopt;
}

long FileRows::KeepFailedRows() {
  return KeepRows([](const Row& row, size_t) { return IsUnfinished(row.result); });
}

void FileRows::SortByName(bool ignoreCase) {
  std::vector<wxString> paths;
  paths.reserve(m_rows.size());
  for (const Row& row : m_rows) paths.push_back(Unpack(row.path));
  // Positions are sorted rather than rows, so a path is unpacked once instead of at each
  // comparison. The positions are distinct, so they come out ascending exactly when no row moves.
  // Insertion numbers stay with their rows, and SortByInsertion can still order by them.
  std::vector<size_t> order(m_rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return NaturalLess(paths[a], paths[b], ignoreCase);
  });
  if (std::is_sorted(order.begin(), order.end())) return;  // no change, nothing to undo
  std::vector<Row> sorted;
  sorted.reserve(m_rows.size());
  for (size_t i : order) sorted.push_back(std::move(m_rows[i]));
  m_rows = std::move(sorted);
  Changed(RowsChange::Kind::Rows);
}

long FileRows::RemoveDuplicates(const std::function<wxString(const wxString& path)>& identity) {
  std::set<wxString> seen;
  // The insert reports false for an identity seen before, and KeepRows goes from the top, so the
  // first of equal rows stays.
  return KeepRows([&](const Row& row, size_t) { return seen.insert(identity(Unpack(row.path))).second; });
}

void FileRows::SortByInsertion() {
  // The descending sort compares the other way instead of reversing the rows, which keeps rows of
  // equal number in order. The change is told even when the order comes out the same.
  if (m_sortAscending)
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const Row& a, const Row& b) { return a.number < b.number; });
  else
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const Row& a, const Row& b) { return a.number > b.number; });
  m_sortAscending = !m_sortAscending;
  Changed(RowsChange::Kind::Rows);
}

std::string FileRows::SaveBytes(std::vector<wxString>* lossy,
                                std::vector<wxString>* escaped) const {
  std::string bytes;
  for (const Row& row : m_rows) {
    const wxString path = Unpack(row.path);
    bool changed = false, written = false;
    bytes += ListFileLine(path, &changed, &written);
    if (changed && lossy) lossy->push_back(path);
    if (written && escaped) escaped->push_back(path);
  }
  return bytes;
}

ListSnapshot FileRows::TakeSnapshot() const {
  ListSnapshot snapshot = ListSnapshot::Of(m_rows);
  snapshot.sortAscending = m_sortAscending;
  return snapshot;
}

void FileRows::Restore(const ListSnapshot& snapshot) {
  m_rows = snapshot.Rows();
  m_sortAscending = snapshot.sortAscending;
  // The revision grows here too instead of going back to an earlier value, so a restore counts as
  // a change of the rows.
  Changed(RowsChange::Kind::Rows);
}

ListedPaths::ListedPaths(const FileRows& rows) {
  m_paths.reserve(rows.m_rows.size());
  for (const FileRows::Row& row : rows.m_rows) m_paths.insert(row.path);
}

long ListedPaths::CountIn(const FileRows& added) const {
  long count = 0;
  // Adds one per added row, repeats included: with a in the list, adding a, a, b gives 2. Packed
  // bytes are compared, so paths that differ in letter case are different.
  for (const FileRows::Row& row : added.m_rows) count += m_paths.count(row.path) ? 1 : 0;
  return count;
}

long ListedPaths::CountIn(const std::vector<wxString>& added) const {
  long count = 0;
  for (const wxString& path : added) count += m_paths.count(Pack(path)) ? 1 : 0;
  return count;
}

wxString AlreadyListedMessage(long count) {
  return wxString::Format(L"そのうち %ld 件はすでにリストにありました．", count);
}
