#include "filelist/ListUndo.h"

#include <algorithm>
#include <cstdint>

namespace {
void PutNumber(std::string& out, std::uint64_t n) {
  while (n >= 0x80) {
    out += static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  out += static_cast<char>(n);
}

std::uint64_t GetNumber(const std::string& in, size_t& pos) {
  std::uint64_t n = 0;
  for (int shift = 0; pos < in.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(in[pos++]);
    n |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  return n;
}

// Differences of item data either way as small numbers: 0, -1, 1, -2, 2 … as 0, 1, 2, 3, 4.
std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t UnZigZag(std::uint64_t n) {
  return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1);
}

std::string Utf8(const wxString& text) {
  const wxScopedCharBuffer buf = text.utf8_str();
  return std::string(buf.data(), buf.length());
}

wxString FromUtf8(const std::string& bytes) {
  return wxString::FromUTF8(bytes.data(), bytes.size());
}
}  // namespace

ListSnapshot ListSnapshot::Of(const wxListCtrl& list) {
  ListSnapshot s;
  s.m_columns = list.GetColumnCount();
  s.m_rows = list.GetItemCount();
  std::vector<std::string> previous(s.m_columns);
  std::int64_t previousData = 0;
  for (long row = 0; row < s.m_rows; ++row) {
    // Column 0 with the item's data and image in one read.
    wxListItem first;
    first.SetId(row);
    first.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE | wxLIST_MASK_DATA);
    if (!list.GetItem(first)) first.SetImage(-1);
    for (int col = 0; col < s.m_columns; ++col) {
      std::string text = Utf8(col == 0 ? first.GetText() : list.GetItemText(row, col));
      const std::string& before = previous[col];
      const size_t limit = std::min(text.size(), before.size());
      size_t shared = 0;
      while (shared < limit && text[shared] == before[shared]) ++shared;
      PutNumber(s.m_bytes, shared);
      PutNumber(s.m_bytes, text.size() - shared);
      s.m_bytes.append(text, shared, std::string::npos);
      previous[col] = std::move(text);
    }
    const auto data = static_cast<std::int64_t>(first.GetData());
    PutNumber(s.m_bytes, ZigZag(data - previousData));
    PutNumber(s.m_bytes, ZigZag(first.GetImage()));
    previousData = data;
  }
  s.m_bytes.shrink_to_fit();
  return s;
}

template <typename Visit>
void ListSnapshot::Decode(Visit visit) const {
  Row row;
  row.texts.resize(m_columns);
  size_t pos = 0;
  for (long index = 0; index < m_rows; ++index) {
    for (int col = 0; col < m_columns; ++col) {
      const size_t shared = GetNumber(m_bytes, pos);
      const size_t rest = GetNumber(m_bytes, pos);
      std::string& text = row.texts[col];
      text.resize(shared);
      text.append(m_bytes, pos, rest);
      pos += rest;
    }
    row.data = static_cast<wxUIntPtr>(static_cast<std::int64_t>(row.data) +
                                      UnZigZag(GetNumber(m_bytes, pos)));
    row.image = static_cast<int>(UnZigZag(GetNumber(m_bytes, pos)));
    if (!visit(index, row)) return;
  }
}

std::vector<wxString> ListSnapshot::RowTexts(long wanted) const {
  std::vector<wxString> out;
  Decode([&](long index, const Row& row) {
    if (index < wanted) return true;
    for (const std::string& text : row.texts) out.push_back(FromUtf8(text));
    return false;
  });
  return out;
}

wxUIntPtr ListSnapshot::RowData(long wanted) const {
  wxUIntPtr out = 0;
  Decode([&](long index, const Row& row) {
    if (index < wanted) return true;
    out = row.data;
    return false;
  });
  return out;
}

namespace {
void InsertRow(wxListCtrl& list, long index, const std::vector<std::string>& texts, wxUIntPtr data,
               int image) {
  const long at = list.InsertItem(index, FromUtf8(texts.empty() ? std::string() : texts[0]), image);
  list.SetItemData(at, data);
  for (size_t col = 1; col < texts.size(); ++col)
    if (!texts[col].empty()) list.SetItem(at, static_cast<int>(col), FromUtf8(texts[col]));
}
}  // namespace

bool ListSnapshot::Matches(const wxListCtrl& list, long index, const Row& row) const {
  wxListItem item;
  item.SetId(index);
  item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE | wxLIST_MASK_DATA);
  if (!list.GetItem(item) || item.GetData() != row.data || item.GetImage() != row.image)
    return false;
  for (int col = 0; col < m_columns; ++col)
    if (Utf8(col == 0 ? item.GetText() : list.GetItemText(index, col)) != row.texts[col])
      return false;
  return true;
}

void ListSnapshot::RestoreInto(wxListCtrl& list) const {
  // Adding a row costs the list control about as much as deleting one, so as few as
  // possible of either. When the rows there are the snapshot's with some taken out (a
  // deletion, a filter), only those are put back, each in its place.
  const long present = list.GetItemCount();
  long matched = 0;  // rows of the list found, in order, among the snapshot's
  long prefix = 0;   // rows at the top that are the snapshot's first ones
  std::vector<long> missing;
  Decode([&](long index, const Row& row) {
    if (matched < present && Matches(list, matched, row)) {
      if (prefix == matched && matched == index) ++prefix;
      ++matched;
    } else {
      missing.push_back(index);
    }
    return true;
  });
  for (long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = list.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    list.SetItemState(row, 0, wxLIST_STATE_SELECTED);
  if (matched == present) {
    size_t next = 0;
    Decode([&](long index, const Row& row) {
      if (next == missing.size()) return false;
      if (missing[next] != index) return true;
      InsertRow(list, index, row.texts, row.data, row.image);
      ++next;
      return true;
    });
    return;
  }
  // Otherwise the rows at the top that match stay if that leaves less to do.
  long keep = prefix;
  if (keep < present - keep) keep = 0;
  if (keep == 0) {
    list.DeleteAllItems();
  } else {
    for (long row = present - 1; row >= keep; --row) list.DeleteItem(row);
  }
  Decode([&](long index, const Row& row) {
    if (index >= keep) InsertRow(list, index, row.texts, row.data, row.image);
    return true;
  });
}

std::optional<ListSnapshot> UndoHistory::Pop() {
  if (m_steps.empty()) return std::nullopt;
  ListSnapshot newest = std::move(m_steps.back());
  m_steps.pop_back();
  return newest;
}

void UndoHistory::DropNewest() {
  if (!m_steps.empty()) m_steps.pop_back();
}

size_t UndoHistory::ByteSize() const {
  size_t total = 0;
  for (const ListSnapshot& s : m_steps) total += s.ByteSize();
  return total;
}
