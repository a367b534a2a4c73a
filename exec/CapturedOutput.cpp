#include "exec/CapturedOutput.h"

#include <algorithm>
#include <cstdint>

#include "core/TextUtil.h"

OutputLines SplitOutputLines(const std::string& bytes) {
  OutputLines lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = bytes.size();
    size_t stop = end;
    if (!last && stop > start && bytes[stop - 1] == '\r') --stop;
    lines.emplace_back(bytes, start, stop - start);
    start = end + 1;
  }
  return lines;
}

wxString DisplayLine(const std::string& line) {
  // The file-name conversion keeps every byte: valid UTF-8 as its characters, any other
  // byte as a character of its own. Else the system's code page, which programs on Windows
  // write (CP932 on Japanese Windows), and at last one character per byte. At most four
  // bytes make one character: a longer line is cut before it is converted.
  const std::string cut = line.size() > 4 * kMaxLogLine ? line.substr(0, 4 * kMaxLogLine) : line;
  wxString text = FromFileNameBytes(cut);
  if (text.empty() && !cut.empty()) text = wxString(cut.data(), wxConvLocal, cut.size());
  if (text.empty() && !cut.empty()) text = wxString(cut.data(), wxConvISO8859_1, cut.size());
  if (text.length() > kMaxLogLine || cut.size() < line.size())
    text = text.Left(kMaxLogLine) + wxString(L"…");
  return LogSafe(text);
}

wxString LogSafe(const wxString& text) {
  // Control characters as "\\xHH"; a surrogate that is not half of a pair (where strings are
  // UTF-16) or any surrogate (where they are UTF-32), and a code beyond Unicode, which no
  // text encoding can carry, as U+FFFD.
  constexpr bool kUtf16 = sizeof(wchar_t) == 2;
  const std::wstring units = text.ToStdWstring();
  std::wstring out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const auto c = static_cast<std::uint32_t>(units[i]);
    const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    if (kUtf16 && high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      out += units[i];
      out += units[++i];
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      out += wxString::Format("\\x%02X", static_cast<unsigned>(c)).ToStdWstring();
    } else if (high || low || c > 0x10FFFF) {
      out += wchar_t{0xFFFD};
    } else {
      out += units[i];
    }
  }
  return wxString(out);
}

void BoundedCapture::Append(const char* data, size_t size) {
  if (m_head.size() < m_keep) {
    const size_t n = std::min(size, m_keep - m_head.size());
    m_head.append(data, n);
    data += n;
    size -= n;
  }
  if (size == 0) return;
  if (size >= m_keep) {  // only the last m_keep bytes of this piece can stay
    m_dropped += m_tail.size() + (size - m_keep);
    m_tail.assign(data + size - m_keep, m_keep);
    m_tailStart = 0;
    return;
  }
  if (m_tail.size() < m_keep) {
    const size_t n = std::min(size, m_keep - m_tail.size());
    m_tail.append(data, n);
    data += n;
    size -= n;
  }
  // The ring is full: each new byte takes the place of the oldest.
  m_dropped += size;
  while (size > 0) {
    const size_t n = std::min(size, m_keep - m_tailStart);
    m_tail.replace(m_tailStart, n, data, n);
    m_tailStart = (m_tailStart + n) % m_keep;
    data += n;
    size -= n;
  }
}

std::vector<wxString> BoundedCapture::LogLines() const {
  std::vector<wxString> lines;
  const std::string tail = m_tail.substr(m_tailStart) + m_tail.substr(0, m_tailStart);
  if (m_dropped == 0) {
    for (const std::string& line : SplitOutputLines(m_head + tail))
      lines.push_back(DisplayLine(line));
    return lines;
  }
  for (const std::string& line : SplitOutputLines(m_head)) lines.push_back(DisplayLine(line));
  lines.push_back(wxString::Format(L"…（%s バイト省略）…", std::to_string(m_dropped)));
  for (const std::string& line : SplitOutputLines(tail)) lines.push_back(DisplayLine(line));
  return lines;
}

OutputFileCapture::OutputFileCapture() : m_file(std::tmpfile()), m_ok(m_file != nullptr) {}

OutputFileCapture::~OutputFileCapture() {
  if (m_file) std::fclose(m_file);
}

void OutputFileCapture::Put(const char* data, size_t size) {
  if (size == 0) return;
  if (m_ok && std::fwrite(data, 1, size, m_file) != size) m_ok = false;
  m_size += size;
  m_last = data[size - 1];
}

void OutputFileCapture::Append(const char* data, size_t size) {
  if (size == 0) return;
  if (m_pendingCr) {
    m_pendingCr = false;
    if (data[0] != '\n') Put("\r", 1);
  }
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\r') continue;
    if (i + 1 == size) {  // the next piece tells whether it ends a line
      Put(data + start, i - start);
      m_pendingCr = true;
      return;
    }
    if (data[i + 1] == '\n') {
      Put(data + start, i - start);
      start = i + 1;
    }
  }
  Put(data + start, size - start);
}

bool OutputFileCapture::Finish(std::string& bytes) {
  if (m_pendingCr) Put("\r", 1);
  m_pendingCr = false;
  if (m_size > 0 && m_last != '\n') Put("\n", 1);
  if (!m_ok || std::fflush(m_file) != 0) return false;
  std::rewind(m_file);
  bytes.resize(static_cast<size_t>(m_size));
  return std::fread(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
}
