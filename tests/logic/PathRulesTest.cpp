/*
 * Checks the functions that take paths and file names apart and build new ones, purely on text:
 * the extension of a row, the split into folder and name, the name of an output file, and a
 * relative name put behind a folder. Where separators matter, each case passes its path format
 * explicitly, so the Unix and the DOS rules are both tested on whichever system runs the tests. A
 * last test pins the ASCII-only change of case.
 */
#include <gtest/gtest.h>

#include "core/TextUtil.h"
#include "filelist/PathRules.h"

namespace {
// The expected extension has no dot and is in capitals; an empty one means that the file name has
// no extension.
struct ExtCase {
  const wchar_t* path;
  wxPathFormat format;
  const wchar_t* extension;
};

TEST(RowExtension, TakesTheTextAfterTheLastDotOfTheFileName) {
  const ExtCase cases[] = {
      {L"/data/a.Jpg", wxPATH_UNIX, L"JPG"},
      {L"/data/archive.tar.gz", wxPATH_UNIX, L"GZ"},
      {L"/data/readme", wxPATH_UNIX, L""},
      {L"/data/a.b/readme", wxPATH_UNIX, L""},  // a dot only in a folder name
      {L"/data/name.", wxPATH_UNIX, L""},
      {L"/data/.profile", wxPATH_UNIX, L"PROFILE"},
      {L"/data/写真.jpeg", wxPATH_UNIX, L"JPEG"},
      {L"/data/ä.äbc", wxPATH_UNIX, L"äBC"},  // only ASCII letters change case
      {L"C:\\a.b\\readme", wxPATH_DOS, L""},
      {L"C:\\data\\a.Jpg", wxPATH_DOS, L"JPG"},
      {L"C:\\x.y/z", wxPATH_DOS, L""},
      {L"plain.dvi", wxPATH_UNIX, L"DVI"},
  };
  // The dot must come after the last separator: "/data/a.b/readme" has none there. A leading dot
  // counts like the others, so ".profile" gives "PROFILE", while a dot at the very end gives an
  // empty extension.
  for (const ExtCase& c : cases) {
    EXPECT_EQ(RowExtensionOf(c.path, c.format), wxString(c.extension)) << wxString(c.path);
  }
}

// When found is false the path has no separator, and folder and name are not compared.
struct SplitCase {
  const wchar_t* path;
  wxPathFormat format;
  bool found;
  const wchar_t* folder;
  const wchar_t* name;
};

TEST(SplitRowPath, CutsAtTheLastSeparatorOfThePlatformRules) {
  const SplitCase cases[] = {
      {L"/tex/a.dvi", wxPATH_UNIX, true, L"/tex", L"a.dvi"},
      {L"/a.dvi", wxPATH_UNIX, true, L"/", L"a.dvi"},  // a file right under the root
      {L"a.dvi", wxPATH_UNIX, false, L"", L""},
      {L"/x\\y/z.dvi", wxPATH_UNIX, true, L"/x\\y", L"z.dvi"},  // "\" is a name character
      {L"D:\\tex\\a.dvi", wxPATH_DOS, true, L"D:\\tex", L"a.dvi"},
      {L"C:\\x/y.dvi", wxPATH_DOS, true, L"C:", L"x/y.dvi"},  // "\" wins over a later "/"
      {L"C:/x/y.dvi", wxPATH_DOS, true, L"C:/x", L"y.dvi"},
      {L"\\a.dvi", wxPATH_DOS, true, L"", L"a.dvi"},  // empty folder: entering it fails
  };
  for (const SplitCase& c : cases) {
    const auto parts = SplitRowPath(c.path, c.format);
    // A wrong has_value() ends the test here; the next line then passes over the cases that
    // rightly have no parts to compare.
    ASSERT_EQ(parts.has_value(), c.found) << wxString(c.path);
    if (!parts) continue;
    EXPECT_EQ(parts->folder, wxString(c.folder)) << wxString(c.path);
    EXPECT_EQ(parts->name, wxString(c.name)) << wxString(c.path);
  }
}

// The extension is cut at the last dot, however long it is: "photo.tiff" loses five characters and
// "ab.ps" three. "x.tar.gz" keeps its ".tar", and a name without a dot just gains the new
// extension.
TEST(OutputName, DropsTheExtensionNotFourCharacters) {
  const struct {
    const wchar_t *name, *ext, *out;
  } cases[] = {
      {L"a.dvi", L"pdf", L"a.pdf"},          {L"ab.ps", L"pdf", L"ab.pdf"},
      {L"photo.tiff", L"eps", L"photo.eps"}, {L"a.b", L"pdf", L"a.pdf"},
      {L"readme", L"pdf", L"readme.pdf"},    {L"a.jpeg", L"pdf", L"a.pdf"},
      {L"x.tar.gz", L"eps", L"x.tar.eps"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputNameFor(c.name, c.ext), wxString(c.out));
}

// A name given on the command line is taken in the start folder and never rewritten: ".."
// after a link is not the same place as a lexical clean-up names, and "~" is a name.
TEST(AbsoluteAsGiven, PutsTheFolderBeforeARelativeNameAndChangesNothingElse) {
  // A separator is added only if the folder does not end in one: "/w" and "x.dvi" give "/w/x.dvi",
  // while "/" and "-n.dvi" give "/-n.dvi". Absolute paths ignore the folder.
  const struct {
    const wchar_t *path, *folder, *out;
    wxPathFormat format;
  } cases[] = {
      {L"x.dvi", L"/w", L"/w/x.dvi", wxPATH_UNIX},
      {L"link/../x.dvi", L"/w", L"/w/link/../x.dvi", wxPATH_UNIX},
      {L"~/x.dvi", L"/w", L"/w/~/x.dvi", wxPATH_UNIX},
      {L"./a b.dvi", L"/w/", L"/w/./a b.dvi", wxPATH_UNIX},
      {L"/abs/../x.dvi", L"/w", L"/abs/../x.dvi", wxPATH_UNIX},
      {L"-n.dvi", L"/", L"/-n.dvi", wxPATH_UNIX},
      {L"図\\a.dvi", L"C:\\w", L"C:\\w\\図\\a.dvi", wxPATH_WIN},
      {L"D:\\x.dvi", L"C:\\w", L"D:\\x.dvi", wxPATH_WIN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AbsoluteAsGiven(c.path, c.folder, c.format), wxString(c.out)) << c.path;
}

// Letters such as "Ä" keep their case in both directions, so the result does not depend on the
// locale.
TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiUpper(L"dvi.Ä日本z"), wxString(L"DVI.Ä日本Z"));
  EXPECT_EQ(AsciiLower(L"DVI.Ä日本Z -O"), wxString(L"dvi.Ä日本z -o"));
}

}  // namespace
