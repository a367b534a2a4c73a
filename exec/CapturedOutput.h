#pragma once
// What becomes of a program's captured output: lines for the log, and the bytes of the
// output file that jpeg2ps's standard output turns into.

#include <wx/string.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/// A program's output cut into lines, each one as the bytes it wrote.
using OutputLines = std::vector<std::string>;

/// Cuts output at every line feed; a carriage return just before it is dropped, and a last
/// line without a line feed is a line too. No output gives no lines.
OutputLines SplitOutputLines(const std::string& bytes);

/// A line for the log: UTF-8 as text; bytes that are not valid UTF-8 stay visible one by
/// one, and never take the rest of the line with them. A line longer than kMaxLogLine
/// characters is cut there and ends in "…".
wxString DisplayLine(const std::string& line);
constexpr size_t kMaxLogLine = 4096;

/// The text as the log pane can always show it: a control character other than a tab as
/// "\xHH" (NUL as "\x00"), and a code no text encoding can carry (a lone surrogate, a code
/// above U+10FFFF) as U+FFFD.
wxString LogSafe(const wxString& text);

/// What the log keeps of each output stream of a program: its first and its last 64 KiB,
/// about a thousand lines each; a row's own output keeps about as much (its limit of 256 K
/// characters). More only made the log pane lay out tens of thousands of lines, seconds of
/// the window's time, for a program that floods.
constexpr size_t kKeptOutputBytes = 64 * 1024;

/// One output stream of a program as the log gets it: the first and the last `keep` bytes,
/// and how many bytes between them were dropped. Memory stays bounded whatever the program
/// writes.
class BoundedCapture {
 public:
  explicit BoundedCapture(size_t keep = kKeptOutputBytes) : m_keep(keep) {}
  void Append(const char* data, size_t size);
  /// The kept lines, with one line "…（N バイト省略）…" where bytes were dropped.
  std::vector<wxString> LogLines() const;

 private:
  size_t m_keep;
  std::string m_head;
  std::string m_tail;  // a ring of m_keep bytes once full; m_tailStart is its oldest byte
  size_t m_tailStart = 0;
  unsigned long long m_dropped = 0;
};

/// Streams a program's standard output into the bytes of its output file: the lines as
/// SplitOutputLines cuts them, each followed by one line feed. So a carriage return before
/// a line feed is dropped (also when the two arrive in different pieces), a lone carriage
/// return stays, and a last line gets its line feed. The bytes go to a temporary file, not
/// to memory.
class OutputFileCapture {
 public:
  OutputFileCapture();
  ~OutputFileCapture();
  OutputFileCapture(const OutputFileCapture&) = delete;
  OutputFileCapture& operator=(const OutputFileCapture&) = delete;
  void Append(const char* data, size_t size);
  /// True when nothing was written (no lines: no output file).
  bool Empty() const { return m_size == 0 && !m_pendingCr; }
  /// All the bytes, completed; false when the temporary file failed.
  bool Finish(std::string& bytes);

 private:
  void Put(const char* data, size_t size);
  std::FILE* m_file;
  bool m_ok;
  bool m_pendingCr = false;
  char m_last = '\n';
  unsigned long long m_size = 0;
};
