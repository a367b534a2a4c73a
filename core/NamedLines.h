#pragma once
// Log lines about many things of one kind (paths that could not be added, folders that could
// not be opened): the first ones named one by one, then one line with the count of the
// rest. However many there are, the log gets at most kMaxNamed + 1 lines for them.

#include <wx/string.h>

#include <cstddef>
#include <utility>
#include <vector>

class NamedLines {
 public:
  static constexpr size_t kMaxNamed = 20;
  /// `restFormat` words the last line, given the count of those not named (a "%zu").
  explicit NamedLines(const wchar_t* restFormat) : m_restFormat(restFormat) {}
  /// Counts one more; `line()` makes its line only when it is still to be named.
  template <typename MakeLine>
  void Add(MakeLine&& line) {
    if (m_count++ < kMaxNamed) m_named.push_back(line());
  }
  size_t Count() const { return m_count; }
  /// The lines for the log: those named, then the count of the rest when there is one.
  std::vector<wxString> Lines() const {
    std::vector<wxString> lines = m_named;
    if (m_count > m_named.size())
      lines.push_back(wxString::Format(m_restFormat, m_count - m_named.size()));
    return lines;
  }

 private:
  const wchar_t* m_restFormat;
  std::vector<wxString> m_named;
  size_t m_count = 0;
};
