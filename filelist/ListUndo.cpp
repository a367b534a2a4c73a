/*
 * Packs the list's rows into one byte string, unpacks them again, and keeps the packed copies as
 * undo steps. ListSnapshot::Of writes each row as its differences from the row before, and Rows
 * replays the same fields in the same order, so a change to one needs the matching change in the
 * other. Numbers take as many bytes as they need, and signed differences are folded first so that
 * small negative ones stay short too.
 */
#include "filelist/ListUndo.h"

#include <algorithm>

namespace {
// Low seven bits first, the top bit set on every byte but the last: 300 becomes AC 02, and a value
// below 128 takes one byte.
void PutNumber(std::string& out, std::uint64_t n) {
  while (n >= 0x80) {
    out += static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  out += static_cast<char>(n);
}

// Stops at a byte without the top bit, at the end of the input or after ten bytes, so the shift
// never reaches 64.
std::uint64_t GetNumber(const std::string& in, size_t& pos) {
  std::uint64_t n = 0;
  for (int shift = 0; pos < in.size() && shift < 64; shift += 7) {
    const auto byte = static_cast<unsigned char>(in[pos++]);
    n |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  return n;
}

// Differences either way as small numbers: 0, -1, 1, -2, 2 … as 0, 1, 2, 3, 4.
std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t UnZigZag(std::uint64_t n) {
  return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1);
}

// "/a/b2.dvi" after "/a/b1.dvi" is stored as 4, 5 and "2.dvi". The prefix is counted in bytes and
// may end inside a multi-byte character, which GetText joins again.
void PutText(std::string& out, const std::string& text, const std::string& before) {
  const size_t limit = std::min(text.size(), before.size());
  size_t shared = 0;
  while (shared < limit && text[shared] == before[shared]) ++shared;
  PutNumber(out, shared);
  PutNumber(out, text.size() - shared);
  out.append(text, shared, std::string::npos);
}

// `text` holds the row before's; it becomes this row's.
void GetText(const std::string& in, size_t& pos, std::string& text) {
  const size_t shared = std::min<size_t>(GetNumber(in, pos), text.size());
  const size_t rest = std::min<size_t>(GetNumber(in, pos), in.size() - pos);
  text.resize(shared);
  text.append(in, pos, rest);
  pos += rest;
}
}  // namespace

ListSnapshot ListSnapshot::Of(const std::vector<FileRows::Row>& rows) {
  ListSnapshot s;
  s.m_rows = static_cast<long>(rows.size());
  // The first row is measured against a default row, the same start Rows decodes from.
  const FileRows::Row empty;
  const FileRows::Row* before = &empty;
  for (const FileRows::Row& row : rows) {
    PutText(s.m_bytes, row.path, before->path);
    PutText(s.m_bytes, row.extension, before->extension);
    PutText(s.m_bytes, row.filter, before->filter);
    // Widened before subtracting, so numbers far apart cannot overflow; 7 followed by 8 is stored
    // as 2.
    PutNumber(s.m_bytes, ZigZag(std::int64_t{row.number} - before->number));
    PutNumber(s.m_bytes, static_cast<std::uint64_t>(row.result.outcome));
    PutNumber(s.m_bytes, ZigZag(row.result.code));
    before = &row;
  }
  // ByteSize counts the capacity, so the slack left by appending is given up here.
  s.m_bytes.shrink_to_fit();
  return s;
}

std::vector<FileRows::Row> ListSnapshot::Rows() const {
  std::vector<FileRows::Row> rows;
  rows.reserve(static_cast<size_t>(m_rows));
  FileRows::Row row;
  size_t pos = 0;
  for (long index = 0; index < m_rows; ++index) {
    GetText(m_bytes, pos, row.path);
    GetText(m_bytes, pos, row.extension);
    GetText(m_bytes, pos, row.filter);
    row.number = static_cast<std::int32_t>(row.number + UnZigZag(GetNumber(m_bytes, pos)));
    row.result.outcome = static_cast<RowOutcome>(GetNumber(m_bytes, pos));
    row.result.code = static_cast<int>(UnZigZag(GetNumber(m_bytes, pos)));
    rows.push_back(row);
  }
  return rows;
}

void UndoHistory::Push(ListSnapshot snapshot) {
  m_steps.push_back(std::move(snapshot));
  while (m_steps.size() > kMaxSteps) m_steps.pop_front();
  if (m_notify) m_notify();
}

std::optional<ListSnapshot> UndoHistory::Pop() {
  if (m_steps.empty()) return std::nullopt;
  ListSnapshot newest = std::move(m_steps.back());
  m_steps.pop_back();
  // Told after the step is off, so that a listener asking Empty() sees the history as it now is.
  if (m_notify) m_notify();
  return newest;
}

size_t UndoHistory::ByteSize() const {
  size_t total = 0;
  for (const ListSnapshot& s : m_steps) total += s.ByteSize();
  return total;
}
