#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "filelist/ListRules.h"

namespace {
TEST(AddFilesWildcard, OffersTheConfiguredExtensionFirstThenEveryFile) {
  const struct {
    const wchar_t* extension;
    const wchar_t* wildcard;
  } cases[] = {
      {L"dvi", L"DVI ファイル(*.dvi)|*.dvi|全てのファイル(*.*)|*"},
      {L"", L" ファイル(*.)|*.|全てのファイル(*.*)|*"},
      {L"Eps", L"EPS ファイル(*.Eps)|*.Eps|全てのファイル(*.*)|*"},  // the pattern as stored
      {L"tar.gz", L"TAR.GZ ファイル(*.tar.gz)|*.tar.gz|全てのファイル(*.*)|*"},
      {L"%s", L"%S ファイル(*.%s)|*.%s|全てのファイル(*.*)|*"},  // never a format
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddFilesWildcard(c.extension), wxString(c.wildcard)) << wxString(c.extension);
  }
}

// An expected path whose "|" stands for the separator the code adds: "/", or "\\" on Windows.
wxString Joined(const wchar_t* expected) {
  wxString path(expected);
  path.Replace(wxS("|"), wxString(wxFILE_SEP_PATH));
  return path;
}

TEST(CopyTarget, IsTheSourceFileNameInTheFolder) {
  const wxPathFormat unix = wxPATH_UNIX, windows = wxPATH_DOS;
  const struct {
    wxPathFormat format;
    const wchar_t* folder;
    const wchar_t* source;
    const wchar_t* target;
  } cases[] = {
      {unix, L"/out", L"/a/x.jpg", L"/out|x.jpg"},
      {unix, L"/out", L"/in/readme", L"/out|readme"},  // no extension: no trailing dot
      {unix, L"/out", L"/in/name.", L"/out|name."},
      {unix, L"/out", L"/in/.profile", L"/out|.profile"},
      {unix, L"/out", L"/a.b/readme", L"/out|readme"},
      {unix, L"/out", L"/in/archive.tar.gz", L"/out|archive.tar.gz"},
      {unix, L"/out", L"/in/a\\b.txt", L"/out|a\\b.txt"},  // a backslash is part of the name
      {unix, L"/out", L"x\\b.dvi", L"/out|x\\b.dvi"},
      {unix, L"/out", L"C:\\in\\x.jpg", L"/out|C:\\in\\x.jpg"},
      {unix, L"/out", L"bare.dvi", L"/out|bare.dvi"},
      {unix, L"/", L"/in/x.dvi", L"/|x.dvi"},
      {unix, L"/out/", L"/in/x.dvi", L"/out/|x.dvi"},
      {unix, L"/写真", L"/in/画像.jpg", L"/写真|画像.jpg"},
      {windows, L"/out", L"C:\\in\\x.jpg", L"/out|x.jpg"},  // Windows: a backslash separates
      {windows, L"/out", L"/in/a\\b.txt", L"/out|b.txt"},
      {windows, L"/out", L"C:/in/x.jpg", L"/out|x.jpg"},
      {windows, L"/out", L"C:\\in/sub\\x.jpg", L"/out|x.jpg"},  // the last "\" wins
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopyTargetFor(c.folder, c.source, c.format), Joined(c.target)) << wxString(c.source);
  }
}

TEST(FolderEntryPath, AlwaysAddsTheSeparator) {
  const struct {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* path;
  } cases[] = {
      {L"/data", L"a.dvi", L"/data|a.dvi"},
      {L"/", L"a.dvi", L"/|a.dvi"},
      {L"/data/", L".hidden", L"/data/|.hidden"},
      {L"rel", L"a", L"rel|a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderEntryPath(c.folder, c.name), Joined(c.path)) << wxString(c.folder);
  }
}
}  // namespace

namespace {
TEST(NaturalLess, NumbersByValueTheRestByCharacter) {
  const struct {
    const char* a;
    const char* b;
    bool ignoreCase;
    bool less;
  } cases[] = {
      {"/d/fig2.eps", "/d/fig10.eps", false, true},
      {"/d/fig10.eps", "/d/fig2.eps", false, false},
      {"/d/fig2.eps", "/d/fig02.eps", false, true},   // equal value: fewer zeros first
      {"/d/fig02.eps", "/d/fig2.eps", false, false},
      {"/d/a9/z", "/d/a10/a", false, true},           // numbers inside folder names too
      {"/d/x99999999999999999999.dvi", "/d/x100000000000000000000.dvi", false, true},  // no overflow
      {"/d/B.dvi", "/d/a.dvi", false, true},          // case counts on Linux
      {"/d/B.dvi", "/d/a.dvi", true, false},          // not on Windows
      {"/d/a.dvi", "/d/a.dvi", false, false},
      {"/d/a", "/d/a1", false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NaturalLess(c.a, c.b, c.ignoreCase), c.less) << c.a << " < " << c.b;
}

// A saved list's lines: a name a line cannot hold as it is (a line feed or carriage return
// in it) or one that starts with the escape's mark is written in escaped form and read back
// as it was; every other name, marker-like text inside it included, is written as before.
// POSIX systems: Windows names hold no line ends, and their lines end in CR LF.
#ifndef _WIN32
TEST(SavedList, NamesGoThroughTheListFileAndBack) {
  const struct {
    const char* path;
    const char* line;  // as the list holds it
    bool escaped;
  } cases[] = {
      {"/d/plain.dvi", "/d/plain.dvi\n", false},
      {"/d/new\nline.dvi", "*/d/new%0Aline.dvi\n", true},
      {"/d/cr\r.dvi", "*/d/cr%0D.dvi\n", true},     // a plain line would lose its CR
      {"/d/100%0A.dvi", "/d/100%0A.dvi\n", false},  // marker-like text in a plain name
      {"/d/*star%25.dvi", "/d/*star%25.dvi\n", false},
      {"/d/x\n%0A%.dvi", "*/d/x%0A%250A%25.dvi\n", true},
      {"*relative.dvi", "**relative.dvi\n", true},  // starts with the mark itself
  };
  std::string list;
  std::vector<wxString> paths;
  for (const auto& c : cases) {
    const wxString path = FromFileNameBytes(c.path);
    bool escaped = false;
    EXPECT_EQ(ListFileLine(path, nullptr, &escaped), std::string(c.line)) << c.path;
    EXPECT_EQ(escaped, c.escaped) << c.path;
    list += ListFileLine(path);
    paths.push_back(path);
  }
  EXPECT_EQ(ListFileLines(list), paths);
}

// A list written by an earlier version (one path a line, no escapes; CR LF or LF, blank
// lines) reads as it did; a lone "%" or one without two hexadecimal digits in an escaped
// line stays itself.
TEST(SavedList, ListsOfEarlierVersionsReadAsBefore) {
  const std::string old = "/a/b.dvi\r\n\n/c/%0A d.dvi\n/e/%25%zz%.dvi\n/f/*g.dvi";
  EXPECT_EQ(ListFileLines(old), TextFileLines(old));
  EXPECT_EQ(ListFileLines(old),
            (std::vector<wxString>{L"/a/b.dvi", L"/c/%0A d.dvi", L"/e/%25%zz%.dvi", L"/f/*g.dvi"}));
  EXPECT_EQ(ListFileLines("*/h/%zz%4%0a.dvi%\n*\n"), (std::vector<wxString>{L"/h/%zz%4\n.dvi%"}));
}

// Saving says which names went in escaped form: one line each, twenty at most, then the
// count of the rest.
TEST(SavedList, EscapedNamesAreNamedTwentyThenCounted) {
  EXPECT_TRUE(EscapedListLines({}).empty());
  EXPECT_EQ(EscapedListLines({L"/d/new\nline.dvi"}),
            (std::vector<wxString>{
                L"/d/new\\nline.dvi は名前に改行を含むので，リストに "
                L"*/d/new%0Aline.dvi と書きました．（ファイルリストを開くと元の名前に戻ります）"}));
  std::vector<wxString> many;
  for (int i = 0; i < 23; ++i) many.push_back(wxString::Format(L"/d/%d\n.dvi", i));
  const std::vector<wxString> lines = EscapedListLines(many);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_TRUE(lines[19].StartsWith(L"/d/19\\n.dvi ")) << lines[19];
  EXPECT_EQ(lines[20], wxString(L"ほかに 3 個のパスも * で始まる行に書きました．"));
}
#endif
}  // namespace

namespace {
// Folder adds that keep to the command's extension take a file by its extension, in any
// case; with no extension given they take every file.
TEST(TakesFolderFile, KeepsToTheExtensionInAnyCaseOrTakesEverything) {
  const struct {
    const wchar_t* path;
    const wchar_t* only;
    bool taken;
  } cases[] = {
      {L"/d/a.dvi", L"dvi", true},        {L"/d/A.DVI", L"dvi", true},
      {L"/d/a.dvi", L"DVI", true},        {L"/d/a.tex", L"dvi", false},
      {L"/d/a.dvi.tex", L"dvi", false},   {L"/d/dvi", L"dvi", false},
      {L"/d/.dvi", L"dvi", true},         {L"/d.dvi/a", L"dvi", false},
      {L"/d/a.tar.gz", L"tar.gz", false},  // the extension is what follows the last dot
      {L"/d/a.tex", L"", true},           {L"/d/noext", L"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TakesFolderFile(c.path, c.only), c.taken)
        << wxString(c.path) << " with " << wxString(c.only);
}

// A folder's files as "名前順に並べ替え" orders them: numbers by value, case as the system's
// file names take it.
TEST(SortFolderFiles, PutsAFoldersFilesInNaturalOrder) {
  std::vector<wxString> paths = {"/d/b10.dvi", "/d/b2.dvi", "/d/a.tex",
                                 "/d/b1.dvi",  "/d/c.log",  "/d/a1.dvi"};
  SortFolderFiles(paths);
  EXPECT_EQ(paths, (std::vector<wxString>{"/d/a.tex", "/d/a1.dvi", "/d/b1.dvi", "/d/b2.dvi",
                                          "/d/b10.dvi", "/d/c.log"}));
}

TEST(ListDialogFolder, TheRememberedFolderWhileItIsThereElseTheStartFolder) {
  const wxString here = wxGetCwd();
  const struct {
    wxString remembered;
    wxString expected;
  } cases[] = {
      {here, here},
      {"", "/start"},
      {here + wxFILE_SEP_PATH + "kelvane-no-such-folder", "/start"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListDialogFolder(c.remembered, "/start"), c.expected) << c.remembered;
}
}  // namespace
