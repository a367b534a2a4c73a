#include "exec/CapturedOutput.h"

#include "app/TextUtil.h"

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

std::string OutputFileBytes(const OutputLines& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& line : lines) {
    bytes += line;
    bytes += '\n';
  }
  return bytes;
}

wxString DisplayLine(const std::string& line) {
  // The file-name conversion keeps every byte: valid UTF-8 as its characters, any other
  // byte as a character of its own.
  // Else the system's code page, which programs on Windows write (CP932 on Japanese
  // Windows), and at last one character per byte.
  wxString text = FromFileNameBytes(line);
  if (text.empty() && !line.empty()) text = wxString(line.data(), wxConvLocal, line.size());
  if (text.empty() && !line.empty()) text = wxString(line.data(), wxConvISO8859_1, line.size());
  return text;
}
