// The encodings a settings file or a list arrives in, as Notepad and the common tools write
// them, read with CP932 (Japanese Windows' code page, which iconv offers on Linux too), a
// code page of one byte per character, and none (Linux, where the text is UTF-8).
#include <gtest/gtest.h>
#include <wx/strconv.h>

#include <functional>
#include <string>
#include <vector>

#include "core/TextEncoding.h"
#include "core/TextUtil.h"
#include "support/Encodings.h"

namespace {
// Japanese, Korean, a character beyond the BMP and half-width kana, each in the encodings.
const wchar_t* const kJapanese = L"日本語";  // CP932 93 FA 96 7B 8C EA
const wchar_t* const kKana = L"ﾏｷ";          // CP932 CF B7, also UTF-8 for "Ϸ"
const wxString kMixed =
    wxString::FromUTF8("/d/\xED\x95\x9C\xF0\x9F\x98\x80\xEF\xBD\xB1.dvi");  // 한😀ｱ

const char* Name(TextEncoding e) {
  switch (e) {
    case TextEncoding::System:
      return "System";
    case TextEncoding::Utf8:
      return "Utf8";
    case TextEncoding::Utf8WithMark:
      return "Utf8WithMark";
    case TextEncoding::Utf16Le:
      return "Utf16Le";
    case TextEncoding::Utf16Be:
      return "Utf16Be";
  }
  return "?";
}

TEST(TextEncoding, EachFileIsReadInTheEncodingItWasWrittenIn) {
  wxCSConv cp932("CP932"), cp1252("CP1252");
  ASSERT_TRUE(cp932.IsOk());
  ASSERT_TRUE(cp1252.IsOk());
  const wxMBConv* const none = nullptr;
  const struct {
    const char* what;
    std::string bytes;
    const wxMBConv* codePage;
    TextEncoding encoding;
    wxString text;
    bool whole;
  } cases[] = {
      {"ASCII", "a.dvi", &cp932, TextEncoding::System, "a.dvi", true},
      {"CP932 Japanese", "x=\x93\xFA\x96\x7B\x8C\xEA", &cp932, TextEncoding::System,
       wxString(L"x=") + kJapanese, true},
      {"CP932 kana that is also UTF-8", "x=\xCF\xB7", &cp932, TextEncoding::System,
       wxString(L"x=") + kKana, true},
      {"CP932 kana and kanji, also UTF-8 in part", "\xCF\xB7\x93\xFA", &cp932, TextEncoding::System,
       wxString(kKana) + L"日", true},
      // E6 97 A5 E6 9C AC also reads as CP932 (two kanji, each followed by half-width kana).
      {"UTF-8 Japanese the code page reads too", Utf8Of(L"日本"), &cp932, TextEncoding::Utf8,
       L"日本", true},
      {"UTF-8 Japanese", Utf8Of(kJapanese), &cp932, TextEncoding::Utf8, kJapanese, true},
      {"UTF-8 half-width kana", Utf8Of(kKana), &cp932, TextEncoding::Utf8, kKana, true},
      {"UTF-8 Korean, non-BMP and kana", Utf8Of(kMixed), &cp932, TextEncoding::Utf8, kMixed, true},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Utf8Of(kKana), &cp932,
       TextEncoding::Utf8WithMark, kKana, true},
      {"UTF-16 LE", Utf16Of(kMixed + L"\r\n" + kJapanese, false), &cp932, TextEncoding::Utf16Le,
       kMixed + L"\r\n" + kJapanese, true},
      {"UTF-16 BE", Utf16Of(kMixed + L"\n" + kKana, true), &cp932, TextEncoding::Utf16Be,
       kMixed + L"\n" + kKana, true},
      {"UTF-16 LE with a lone surrogate and an odd last byte",
       std::string("\xFF\xFE"
                   "a\0\x3D\xD8"
                   "b\0c",
                   9),
       &cp932, TextEncoding::Utf16Le, L"a\uFFFDb\uFFFD", false},
      // 93 FF: FF cannot follow a lead byte (alone, Windows' CP932 reads it as a character).
      {"neither UTF-8 nor CP932", "\x93\xFA\x93\xFF", &cp932, TextEncoding::System,
       L"\U00100093\U001000FA\U00100093\U001000FF", false},
      // One byte, one character: every UTF-8 sequence is also three accented letters there.
      {"UTF-8 e-acute, one-byte code page", Utf8Of(L"caf\u00e9"), &cp1252, TextEncoding::Utf8,
       L"caf\u00e9", true},
      {"the same bytes in CP932 are kana", Utf8Of(L"caf\u00e9"), &cp932, TextEncoding::System,
       L"cafﾃｩ", true},
      {"CP1252 e-acute", "caf\xE9", &cp1252, TextEncoding::System, L"caf\u00e9", true},
      // Linux: UTF-8 is the system's own; the marks still decide.
      {"Linux, UTF-8", Utf8Of(kMixed), none, TextEncoding::System, kMixed, true},
      {"Linux, a byte that is no UTF-8 stands for itself", "a\xFF", none, TextEncoding::System,
       L"a\U001000FF", true},
      {"Linux, UTF-16 LE", Utf16Of(kMixed, false), none, TextEncoding::Utf16Le, kMixed, true},
      {"Linux, UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Utf8Of(kMixed), none,
       TextEncoding::Utf8WithMark, kMixed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(Name(TextEncodingOf(c.bytes, c.codePage)), Name(c.encoding));
    const FileText read = ReadFileText(c.bytes, c.codePage);
    EXPECT_STREQ(Name(read.encoding), Name(c.encoding));
    EXPECT_EQ(Utf8Of(read.text), Utf8Of(c.text));
    EXPECT_EQ(read.whole, c.whole);
  }
}

// A list in every encoding, with CR LF and LF: each line is a path, or unreadable and shown
// as read; none is lost. An escaped line's "%" digits are bytes of the file's encoding.
TEST(TextEncoding, EveryLineOfAListIsAPathOrNamedAsUnreadable) {
  wxCSConv cp932("CP932");
  ASSERT_TRUE(cp932.IsOk());
  const std::vector<wxString> paths = {wxString(L"/d/") + kJapanese + L".dvi", kMixed,
                                       wxString(L"/d/") + kKana + L" b.dvi", L"/d/\nnew.dvi"};
  const auto lines = [&](const std::string& end,
                         const std::function<std::string(const wxString&)>& encode) {
    return encode(paths[0]) + end + encode(paths[1]) + end + end + encode(paths[2]) + end +
           "*/d/%0Anew.dvi" + end;
  };
  const auto utf8 = [](const wxString& p) { return Utf8Of(p); };
  for (const std::string end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end.size() == 2 ? "CR LF" : "LF");
    const struct {
      const char* what;
      std::string bytes;
      const wxMBConv* codePage;
    } files[] = {
        {"UTF-8", lines(end, utf8), &cp932},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + lines(end, utf8), &cp932},
        {"UTF-16 LE", Utf16Of(wxString::FromUTF8(lines(end, utf8)), false), &cp932},
        {"UTF-16 BE", Utf16Of(wxString::FromUTF8(lines(end, utf8)), true), &cp932},
        {"Linux, UTF-8", lines(end, utf8), nullptr},
        {"Linux, UTF-16 LE", Utf16Of(wxString::FromUTF8(lines(end, utf8)), false), nullptr},
    };
    for (const auto& f : files) {
      SCOPED_TRACE(f.what);
      const std::vector<ListLine> read = ReadListLines(f.bytes, f.codePage);
      ASSERT_EQ(read.size(), paths.size());
      for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(Utf8Of(read[i].path), Utf8Of(paths[i])) << i;
        EXPECT_EQ(read[i].unreadable, wxString()) << i;
      }
    }
  }
  // CP932, with a line of UTF-8 (two lists put together) and a line neither reads; an
  // escaped line's bytes are CP932's.
  const std::string list = "/d/\x93\xFA.dvi\r\n/d/\xCF\xB7.dvi\r\n" + Utf8Of(kMixed) +
                           "\r\n/d/\x93\xFF.dvi\r\n*/d/%93%FA%0A.dvi\r\n";
  const std::vector<ListLine> read = ReadListLines(list, &cp932);
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(Utf8Of(read[0].path), Utf8Of(L"/d/日.dvi"));
  EXPECT_EQ(Utf8Of(read[1].path), Utf8Of(wxString(L"/d/") + kKana + L".dvi"));
  EXPECT_EQ(Utf8Of(read[2].path), Utf8Of(kMixed));
  EXPECT_EQ(read[3].path, wxString());
  EXPECT_EQ(read[3].unreadable, wxString(L"/d/\\x93\\xFF.dvi"));
  EXPECT_EQ(Utf8Of(read[4].path), Utf8Of(L"/d/日\n.dvi"));
  // A NUL in a line is never a path (nor text the log could show).
  const std::vector<ListLine> nul = ReadListLines(std::string("/d/a\0b.dvi\n", 11), nullptr);
  ASSERT_EQ(nul.size(), 1u);
  EXPECT_EQ(nul[0].path, wxString());
  EXPECT_EQ(nul[0].unreadable, wxString(L"/d/a\\x00b.dvi"));
}
}  // namespace
