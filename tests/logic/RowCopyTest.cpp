// Copying the listed files into a folder: never over a listed file or a name an earlier row
// took, by whatever name it is reached.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <vector>

#include "filelist/RowCopy.h"
#include "support/Scratch.h"

namespace {
// What one CopyFilesTo call returned and reported, gathered so that a test can compare the count,
// the messages in order and the rows reported as copied.
struct Copied {
  int count = 0;
  std::vector<wxString> log;
  // Zero-based positions in the source list; a skipped row adds nothing here.
  std::vector<size_t> rows;
};

Copied Copy(const std::vector<wxString>& sources, const wxString& folder) {
  Copied out;
  // The callbacks write into `out` by reference, so it is filled before it is returned; the last
  // callback answers false each time, so no test here covers a true answer.
  out.count = CopyFilesTo(
      sources, folder, [&](const wxString& line) { out.log.push_back(line); },
      [&](size_t index, const wxString&) { out.rows.push_back(index); }, [] { return false; });
  return out;
}

TEST(RowCopy, AListedFileIsNeverWrittenOver) {
  ScratchDir d1, d2;
  ASSERT_TRUE(WriteBytes(d1 / "a.dvi", "first"));
  ASSERT_TRUE(WriteBytes(d2 / "a.dvi", "second"));
  // Row 0 would land on itself; row 1 would land on row 0's source, which must keep "first".
  const Copied c = Copy({d1 / "a.dvi", d2 / "a.dvi"}, d1.Path());
  EXPECT_EQ(ReadBytes(d1 / "a.dvi"), "first");
  EXPECT_EQ(c.count, 0);
  EXPECT_TRUE(c.rows.empty());
  // Both messages name the destination in d1, even for the row that came from d2.
  EXPECT_EQ(c.log, (std::vector<wxString>{
                       d1 / L"a.dvi はコピー元と同じファイルです．スキップします．",
                       d1 / L"a.dvi はリストにあるファイルです．上書きせずにスキップします．"}));
}

TEST(RowCopy, ANameAnEarlierRowTookIsNotTakenByALaterOne) {
  ScratchDir d1, d2, d3, target;
  ASSERT_TRUE(wxMkdir(d1 / "a.dvi"));  // a folder: skipped as not a regular file
  ASSERT_TRUE(WriteBytes(d2 / "a.dvi", "two"));
  ASSERT_TRUE(WriteBytes(d3 / "a.dvi", "three"));
  ASSERT_TRUE(WriteBytes(d3 / "b.dvi", "bee"));
  const Copied c = Copy({d1 / "a.dvi", d2 / "a.dvi", d3 / "b.dvi", d3 / "a.dvi"}, target.Path());
  // Row 0 copies nothing yet still claims "a.dvi", so neither later file of that name may stand in
  // for it.
  EXPECT_FALSE(wxFileExists(target / "a.dvi"));
  EXPECT_EQ(ReadBytes(target / "b.dvi"), "bee");
  EXPECT_EQ(c.count, 1);
  // Braces make this one element, the index 2 of b.dvi, not two zeros.
  EXPECT_EQ(c.rows, std::vector<size_t>{2});
  EXPECT_EQ(c.log, (std::vector<wxString>{
                       d1 / L"a.dvi は通常のファイルではありません．スキップします．",
                       d2 / L"a.dvi は同じ名前のファイルが前の行にあります．スキップします．",
                       d3 / L"a.dvi は同じ名前のファイルが前の行にあります．スキップします．"}));
}

TEST(RowCopy, ASecondRowOfACopiedNameIsSkippedAndTheRestCopied) {
  ScratchDir d1, d2, target;
  ASSERT_TRUE(WriteBytes(d1 / "a.dvi", "one"));
  ASSERT_TRUE(WriteBytes(d2 / "a.dvi", "two"));
  // An existing target file that is not in the list may be replaced, unlike a listed one.
  ASSERT_TRUE(WriteBytes(target / "a.dvi", "old, not listed"));
  const Copied c = Copy({d1 / "a.dvi", d2 / "a.dvi"}, target.Path());
  EXPECT_EQ(ReadBytes(target / "a.dvi"), "one");
  EXPECT_EQ(c.count, 1);
  // The wording differs from a name claimed by a skipped row: here the earlier row really was
  // copied.
  EXPECT_EQ(c.log, (std::vector<wxString>{
                       d2 / L"a.dvi は同じ名前のファイルを既にコピーしました．スキップします．"}));
}
}  // namespace
