// A kelvane.ini whose values hold bytes that are not valid UTF-8 (edited in another
// encoding, cut short, or written by a careless tool) is read and saved back byte for byte,
// with every other setting intact and no toolkit assertion (the test runner turns one into
// a failure).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Settings.h"
#include "support/CapturingLog.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
/// The lines of a file, without their ends (LF, or CR LF on Windows).
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    size_t last = end;
    if (kOnWindows && last > start && bytes[last - 1] == '\r') --last;
    lines.push_back(bytes.substr(start, last - start));
    start = end + 1;
  }
  return lines;
}

/// The bytes, with each one outside printable ASCII as \xHH, for a failure message.
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char hex[5];
      snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return shown;
}

TEST(SettingsBytes, EveryByteThatIsNotUtf8IsSavedBackAsItWasAndNoSettingIsLost) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a lone byte FF", "\xFF"},
      {"FE and FF", "\xFE\xFF"},
      {"a continuation byte alone", "\x80"},
      {"an overlong NUL", std::string("\xC0\x80", 2)},
      {"an overlong slash in three bytes", "\xE0\x80\xAF"},
      {"an encoded surrogate", "\xED\xA0\x80"},
      {"a surrogate pair encoded one by one", "\xED\xA0\xBD\xED\xB8\x80"},
      {"a code above U+10FFFF", "\xF4\x90\x80\x80"},
      {"the largest four-byte form", "\xF7\xBF\xBF\xBF"},
      {"a five-byte form", "\xF8\x88\x80\x80\x80"},
      {"a six-byte form", "\xFC\x84\x80\x80\x80\x80"},
      {"a character cut short", "\xE3\x81"},
      {"Latin-1 e-acute between Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE9\xE8\xAA\x9E"},
      {"a character of those that stand for bytes", "\xF4\x80\x80\xA9"},
  };
  // On Windows a file behind a byte-order mark is UTF-8 (else it may be the code page).
  const std::string start = kOnWindows ? "\xEF\xBB\xBF" : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The odd bytes inside a value, as the whole of a value (so just before the line's
    // end), and at the very end of the file, after which the toolkit adds a line end.
    const std::string file = start + "position_x=123\n" + "exec=/opt/\xE6\x97\xA5/dvi" + c.bytes +
                             "pdfmx\n" + "option=" + c.bytes + "\n" + "extension=tex\n" +
                             "made_ext=pdf" + c.bytes;
    for (const bool asAtQuit : {false, true}) {
      SCOPED_TRACE(asAtQuit ? "every setting written as at quit" : "saved as read");
      ScratchDir dir;
      const wxString path = SettingsFilePath(dir.Path());
      ASSERT_TRUE(WriteBytes(path, file));
      CapturingLog log;
      StartupSettings read;
      {
        auto config = OpenSettingsStore(path);
        read = ReadStartupSettings(*config);
        EXPECT_EQ(read.x, 123);
        EXPECT_EQ(read.exec.extension, wxString("tex"));
        EXPECT_FALSE(read.exec.exec.empty());
        if (asAtQuit) WriteStartupSettings(*config, read);
        EXPECT_TRUE(FlushSettingsStore(*config, path));
      }
      EXPECT_EQ(log.All(), wxString());
      const std::string saved = ReadBytes(path);
      const std::vector<std::string> before = Lines(file);
      const std::vector<std::string> after = Lines(saved);
      // Written as at quit, the keys that were missing follow the file's own lines.
      if (asAtQuit) {
        EXPECT_GE(after.size(), before.size()) << Shown(saved);
      } else {
        EXPECT_EQ(after.size(), before.size()) << Shown(saved);
      }
      for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Shown(i < after.size() ? after[i] : ""), Shown(before[i])) << "line " << i + 1;
      // And read again, the same.
      const StartupSettings again = ReadStartupSettings(*OpenSettingsStore(path));
      EXPECT_TRUE(again.exec == read.exec);
      EXPECT_EQ(again.x, 123);
    }
  }
}
}  // namespace
