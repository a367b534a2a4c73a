// The list's rows without a window: adding, reading, every trim, the header sort, results,
// saving and undo snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "filelist/FileRows.h"
#include "filelist/ListRules.h"
#include "filelist/ListUndo.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
FileRows RowsOf(const std::vector<wxString>& paths) {
  FileRows rows;
  rows.AppendPaths(paths);
  return rows;
}

std::vector<wxString> Column(const FileRows& rows, int column) {
  std::vector<wxString> out;
  for (long row = 0; row < rows.Count(); ++row) out.push_back(rows.CellText(row, column));
  return out;
}

std::vector<std::int32_t> Numbers(const FileRows& rows) {
  std::vector<std::int32_t> out;
  for (long row = 0; row < rows.Count(); ++row) out.push_back(rows.GetRowNumber(row));
  return out;
}

TEST(FileRows, RowsShowThePathItsExtensionAndNothingOutsideTheRows) {
  const FileRows rows = RowsOf({"/data/a.Jpg", "/data/archive.tar.gz", "/data/readme",
                                "/data/a.b/readme", "/data/name.", "/data/.profile"});
  EXPECT_EQ(Column(rows, 1), (std::vector<wxString>{"JPG", "GZ", "", "", "", "PROFILE"}));
  EXPECT_EQ(rows.GetRowExtension(0), wxString("jpg"));
  EXPECT_EQ(rows.GetRowPath(5), wxString("/data/.profile"));
  for (long row : {-1L, 6L, 1000L}) {
    EXPECT_EQ(rows.GetRowPath(row), wxString());
    EXPECT_EQ(rows.GetRowExtension(row), wxString());
    EXPECT_EQ(rows.CellText(row, 0), wxString());
    EXPECT_EQ(rows.GetRowNumber(row), -1);
  }
  EXPECT_EQ(rows.CellText(0, 4), wxString());
}

// Any text a name can be read as comes back unit for unit: Japanese, bytes that are not
// UTF-8 (as the toolkit maps them), characters beyond the BMP, and a lone surrogate.
TEST(FileRows, PathsComeBackExactly) {
  std::vector<wxString> paths = {L"/写真/連番００１２.jpg", L"/d/x\U00100041\U001000FFy.eps",
                                 L"/d/\U00020BB7.dvi", L"/d/a b\tc.dvi", L"", L"/d/é.dvi"};
  std::wstring lone = L"/d/x";
  lone += static_cast<wchar_t>(0xD800);
  lone += L".dvi";
  paths.push_back(wxString(lone));
  const FileRows rows = RowsOf(paths);
  for (size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(rows.GetRowPath(static_cast<long>(i)).ToStdWstring(), paths[i].ToStdWstring()) << i;
  EXPECT_EQ(rows.CellText(6, 1), wxString("DVI"));
}

// Each trim as a table: the rows before, the trim, the rows after and the count it gives.
TEST(FileRows, TrimsKeepTheRightRowsInOrder) {
  const struct {
    const char* what;
    std::vector<wxString> paths;
    std::function<long(FileRows&)> trim;
    std::vector<wxString> kept;
    long count;
  } cases[] = {
      {"clear", {"/a/1.dvi", "/a/2.dvi"}, [](FileRows& r) { return r.Clear(); }, {}, 2},
      {"clear of nothing", {}, [](FileRows& r) { return r.Clear(); }, {}, 0},
      {"delete rows in any order, duplicates and strays ignored",
       {"/a/0", "/a/1", "/a/2", "/a/3"},
       [](FileRows& r) { return r.DeleteRows({3, 1, 1, -1, 9}); },
       {"/a/0", "/a/2"},
       2},
      {"other extensions, any case",
       {"/a/1.dvi", "/a/2.DVI", "/a/3.pdf", "/a/dvi", "/a/4.Dvi"},
       [](FileRows& r) { return r.RemoveOtherExtensions("dVi"); },
       {"/a/1.dvi", "/a/2.DVI", "/a/4.Dvi"},
       2},
      {"filter by 2: the five characters before the last four",
       {"/s/frame00001.jpg", "/s/frame00002.jpg", "/s/frame00003.jpg", "/s/frame00004.jpg"},
       [](FileRows& r) { return r.FilterByNumber(2); },
       {"/s/frame00002.jpg", "/s/frame00004.jpg"},
       2},
      {"filter: a row without a number reads as 0, a multiple of anything",
       {"/s/frame00003.jpg", "/s/abcdefgh.jpg", "/s/x.jpg"},
       [](FileRows& r) { return r.FilterByNumber(3); },
       {"/s/frame00003.jpg", "/s/abcdefgh.jpg", "/s/x.jpg"},
       0},
      {"filter by a negative increment: only its size counts",
       {"/s/frame00003.jpg", "/s/frame00004.jpg"},
       [](FileRows& r) { return r.FilterByNumber(-4); },
       {"/s/frame00004.jpg"},
       1},
      {"filter by 0 changes nothing",
       {"/s/frame00003.jpg"},
       [](FileRows& r) { return r.FilterByNumber(0); },
       {"/s/frame00003.jpg"},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRows rows = RowsOf(c.paths);
    EXPECT_EQ(c.trim(rows), c.count);
    EXPECT_EQ(Column(rows, 0), c.kept);
  }
}

TEST(FileRows, FilterWritesEveryRowsNumberField) {
  FileRows rows = RowsOf({"/s/frame00002.jpg", "/s/frame00003.jpg", "/s/short"});
  rows.SetRowFilter(0, "old");
  rows.FilterByNumber(1);
  EXPECT_EQ(Column(rows, 2), (std::vector<wxString>{"00002", "00003", ""}));
}

// Every row whose job is not done stays for the next try; a continued run also takes the
// rows that have no result yet.
TEST(FileRows, KeepFailedKeepsEveryRowNotDoneAndContinueTakesThemAndTheNewOnes) {
  struct Case {
    const char* path;
    RowResult result;
    const wchar_t* text;
    bool kept, continued;
  };
  const Case cases[] = {
      {"/a/ok", {RowOutcome::Success, 0}, L"成功", false, false},
      {"/a/fail", {RowOutcome::Failed, 2}, L"失敗 2", true, true},
      {"/a/signal", {RowOutcome::Signalled, 9}, L"シグナル 9", true, true},
      {"/a/start", {RowOutcome::StartFailed, 0}, L"起動失敗", true, true},
      {"/a/skip", {RowOutcome::Skipped, 0}, L"スキップ", false, false},
      {"/a/stop", {RowOutcome::Stopped, 0}, L"中止", true, true},
      {"/a/notrun", {RowOutcome::NotRun, 0}, L"未実行", true, true},
      {"/a/none", {RowOutcome::None, 0}, L"", false, true},
      // A row a run left while its program ran (the window went meanwhile).
      {"/a/running", {RowOutcome::Running, 0}, L"実行中", true, true},
      // A watched row whose file went away.
      {"/a/gone", {RowOutcome::Missing, 0}, L"見つからない", true, true},
  };
  std::vector<wxString> paths, kept, keptTexts;
  for (const Case& c : cases) paths.push_back(c.path);
  FileRows rows = RowsOf(paths);
  for (long row = 0; row < rows.Count(); ++row) {
    const Case& c = cases[row];
    rows.SetRowResult(row, c.result);
    EXPECT_EQ(rows.CellText(row, 3), wxString(c.text)) << c.path;
    EXPECT_EQ(NeedsRun(c.result), c.continued) << c.path;
    if (c.kept) kept.push_back(c.path), keptTexts.push_back(c.text);
  }
  EXPECT_EQ(rows.KeepFailedRows(), 3);
  EXPECT_EQ(Column(rows, 0), kept);
  EXPECT_EQ(Column(rows, 3), keptTexts);
  rows.ClearResults();
  EXPECT_EQ(Column(rows, 3), std::vector<wxString>(kept.size()));
}

// F8 and Shift+F8: the next and the previous row that did not succeed, round the ends; the
// commands are off while there is none.
TEST(FileRows, NextAndPreviousRowThatDidNotSucceedGoRoundTheEnds) {
  FileRows rows = RowsOf({"/a", "/b", "/c", "/d", "/e", "/f"});
  EXPECT_FALSE(rows.HasUnfinished());
  EXPECT_EQ(rows.NextUnfinished(-1, true), std::nullopt);
  rows.SetRowResults({{0, {RowOutcome::Success, 0}},
                      {1, {RowOutcome::Failed, 1}},
                      {3, {RowOutcome::Stopped, 0}},
                      {4, {RowOutcome::Skipped, 0}},
                      {5, {RowOutcome::NotRun, 0}}});
  EXPECT_TRUE(rows.HasUnfinished());
  const struct {
    long from;
    bool forward;
    long to;
  } cases[] = {
      {-1, true, 1}, {0, true, 1},  {1, true, 3},   {3, true, 5},  {5, true, 1},
      {2, true, 3},  {99, true, 1}, {-1, false, 5}, {0, false, 5}, {1, false, 5},
      {3, false, 1}, {4, false, 3}, {99, false, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rows.NextUnfinished(c.from, c.forward), std::optional<long>(c.to))
        << "from " << c.from << (c.forward ? " forward" : " back");
  // Whether there is one follows every change of the results and the rows.
  rows.SetRowResults({{1, {RowOutcome::Success, 0}}, {3, {RowOutcome::Success, 0}}});
  EXPECT_TRUE(rows.HasUnfinished());
  EXPECT_EQ(rows.NextUnfinished(5, true), std::optional<long>(5));
  EXPECT_EQ(rows.DeleteRows({5}), 1);
  EXPECT_FALSE(rows.HasUnfinished());
  EXPECT_EQ(rows.NextUnfinished(0, false), std::nullopt);
  rows.SetRowResult(2, {RowOutcome::StartFailed, 0});
  EXPECT_TRUE(rows.HasUnfinished());
  rows.ClearResults();
  EXPECT_FALSE(rows.HasUnfinished());
}

// A row's number is its position when it came: after deletions a number can occur twice,
// and the sort keeps such rows in their order.
TEST(FileRows, HeaderSortGoesByInsertionNumberUpThenDown) {
  FileRows rows = RowsOf({"/x/0", "/x/1", "/x/2"});
  rows.DeleteRows({0});        // rows hold 1, 2
  rows.AppendPath("/x/3");     // appended at count 2: holds 2 as well
  rows.InsertPath(0, "/x/4");  // inserted at the top: holds 0
  rows.InsertPath(99, "/x/5"); // beyond the end: appended, holds its position 4
  EXPECT_EQ(Numbers(rows), (std::vector<std::int32_t>{0, 1, 2, 2, 4}));
  rows.SortByInsertion();
  EXPECT_EQ(Column(rows, 0), (std::vector<wxString>{"/x/4", "/x/1", "/x/2", "/x/3", "/x/5"}));
  rows.SortByInsertion();
  EXPECT_EQ(Column(rows, 0), (std::vector<wxString>{"/x/5", "/x/2", "/x/3", "/x/1", "/x/4"}));
}

TEST(FileRows, SortOfAnEmptyListStillFlipsTheDirection) {
  FileRows rows;
  EXPECT_TRUE(rows.NextSortAscending());
  rows.SortByInsertion();  // ascending, on nothing
  EXPECT_FALSE(rows.NextSortAscending());
  rows.AppendPaths({"/x/a", "/x/b"});
  rows.SortByInsertion();  // so this one is descending
  EXPECT_EQ(Column(rows, 0), (std::vector<wxString>{"/x/b", "/x/a"}));
}

TEST(FileRows, RevisionGrowsOnlyWhenRowsChange) {
  const struct {
    const char* what;
    std::function<void(FileRows&)> command;
    bool changes;
  } cases[] = {
      {"clear", [](FileRows& r) { r.Clear(); }, true},
      {"delete nothing", [](FileRows& r) { r.DeleteRows({}); }, false},
      {"other extensions, all kept", [](FileRows& r) { r.RemoveOtherExtensions("dvi"); }, false},
      {"other extensions", [](FileRows& r) { r.RemoveOtherExtensions("pdf"); }, true},
      {"filter writes the fields", [](FileRows& r) { r.FilterByNumber(1); }, true},
      {"keep failed of no failures", [](FileRows& r) { r.KeepFailedRows(); }, true},
      {"a filter text", [](FileRows& r) { r.SetRowFilter(1, "/copied/here"); }, true},
      {"filter texts of no row",
       [](FileRows& r) {
         r.SetRowFilters({{5, "x"}});
       },
       false},
      {"a result", [](FileRows& r) { r.SetRowResult(0, {RowOutcome::Success, 0}); }, false},
      {"append nothing", [](FileRows& r) { r.AppendPaths({}); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRows rows = RowsOf({"/a/1.dvi", "/a/2.dvi"});
    const auto before = rows.Revision();
    c.command(rows);
    EXPECT_EQ(rows.Revision() != before, c.changes);
  }
}

// The copy's targets written into the filter column are a change of the rows: an undo step
// around them puts the old texts back.
TEST(FileRows, FilterTextsWrittenInAStepAreTakenBack) {
  FileRows rows = RowsOf({"/a/1.dvi", "/a/2.dvi"});
  rows.SetRowFilter(0, "old");
  UndoHistory history;
  {
    const UndoStep step(history, rows);
    rows.SetRowFilters({{0, "/copied/1.dvi"}, {1, "/copied/2.dvi"}});
  }
  ASSERT_EQ(history.Size(), 1u);
  rows.Restore(*history.Pop());
  EXPECT_EQ(Column(rows, kColFilter), (std::vector<wxString>{"old", ""}));
}

TEST(FileRows, SnapshotRestoresEveryColumnTheNumbersAndTheSortDirection) {
  FileRows rows = RowsOf({L"/写真/連番0001.jpg", L"/写真/連番0002.jpg", L"/other/x\U00100080.dvi",
                          "/a/1.dvi"});
  rows.DeleteRows({3});
  rows.AppendPath("/a/z.eps");  // number 3 again after a deletion
  rows.SetRowFilter(1, "/copied/here");
  rows.SetRowResult(0, {RowOutcome::Failed, -7});
  rows.SetRowResult(2, {RowOutcome::Signalled, 15});
  rows.SortByInsertion();
  rows.SortByInsertion();  // descending now, ascending next
  const std::vector<std::vector<wxString>> before = {Column(rows, 0), Column(rows, 1),
                                                     Column(rows, 2), Column(rows, 3)};
  const std::vector<std::int32_t> numbers = Numbers(rows);
  const ListSnapshot snapshot = rows.TakeSnapshot();

  rows.Clear();
  rows.AppendPath("/new");
  rows.SortByInsertion();
  rows.Restore(snapshot);
  EXPECT_EQ((std::vector<std::vector<wxString>>{Column(rows, 0), Column(rows, 1), Column(rows, 2),
                                                 Column(rows, 3)}),
            before);
  EXPECT_EQ(Numbers(rows), numbers);
  EXPECT_TRUE(rows.NextSortAscending());
}

// A folder's rows share their folder: a snapshot holds them in a few bytes each.
TEST(FileRows, SnapshotOfAFolderIsSmall) {
  FileRows rows;
  std::vector<wxString> paths;
  for (int i = 0; i < 10000; ++i)
    paths.push_back(wxString::Format(L"/home/user/論文/figures/frame%05d.dvi", i));
  rows.AppendPaths(paths);
  const ListSnapshot snapshot = rows.TakeSnapshot();
  EXPECT_EQ(snapshot.RowCount(), 10000);
  EXPECT_LT(snapshot.ByteSize(), 10000u * 16);
}

TEST(UndoStep, KeepsAStepOnlyWhenTheRowsChangedAndAtMostTwenty) {
  FileRows rows = RowsOf({"/a/1.dvi", "/a/2.pdf"});
  UndoHistory history;
  { const UndoStep step(history, rows); }
  EXPECT_TRUE(history.Empty());
  {
    const UndoStep step(history, rows);
    rows.RemoveOtherExtensions("dvi");
  }
  ASSERT_EQ(history.Size(), 1u);
  rows.Restore(*history.Pop());
  EXPECT_EQ(Column(rows, 0), (std::vector<wxString>{"/a/1.dvi", "/a/2.pdf"}));
  for (int i = 0; i < 25; ++i) {
    const UndoStep step(history, rows);
    rows.AppendPath(wxString::Format("/b/%d", i));
  }
  EXPECT_EQ(history.Size(), UndoHistory::kMaxSteps);
  // The oldest went: the oldest kept is the list before the sixth append.
  std::optional<ListSnapshot> oldest;
  while (auto step = history.Pop()) oldest = std::move(step);
  EXPECT_EQ(oldest->RowCount(), 2 + 5);
}

TEST(FileRows, SaveWritesOnePathPerLine) {
  const FileRows rows = RowsOf({"/a/x y.dvi", "/b/z.dvi"});
  const std::string end = kOnWindows ? "\r\n" : "\n";
  EXPECT_EQ(rows.SaveBytes(), "/a/x y.dvi" + end + "/b/z.dvi" + end);
  EXPECT_EQ(FileRows().SaveBytes(), "");
}
}  // namespace

namespace {
// Name order keeps rows of equal paths in their order and counts as a change only when the
// order changes.
TEST(FileRows, NameOrderIsNaturalAndStable) {
  FileRows rows = RowsOf({"/d/f10.dvi", "/d/f2.dvi", "/d/F1.dvi", "/d/f2.dvi"});
  rows.SetRowResult(1, RowResult{RowOutcome::Failed, 3});  // the first of the two f2 rows
  rows.SortByName(false);
  EXPECT_EQ(Column(rows, 0),
            (std::vector<wxString>{"/d/F1.dvi", "/d/f2.dvi", "/d/f2.dvi", "/d/f10.dvi"}));
  EXPECT_EQ(Column(rows, 3), (std::vector<wxString>{L"", L"失敗 3", L"", L""}));
  const auto revision = rows.Revision();
  rows.SortByName(false);
  EXPECT_EQ(rows.Revision(), revision);
}

// A later row that is the same file as one above it goes: the same path, the same path
// written otherwise, a link to it.
TEST(FileRows, DuplicatesGoTheFirstStays) {
  ScratchDir dir;
  ASSERT_TRUE(WriteBytes(dir / "a.dvi", "x"));
  ASSERT_TRUE(WriteBytes(dir / "b.dvi", "x"));  // same bytes, another file: stays
  std::vector<wxString> paths = {dir / "a.dvi", dir / "b.dvi", dir / "a.dvi",
                                 dir.Path() + wxFILE_SEP_PATH + "." + wxFILE_SEP_PATH + "a.dvi",
                                 dir / "missing.dvi", dir / "missing.dvi"};
  if (!kOnWindows) {  // links need rights there that a test does not have
    std::filesystem::create_symlink(FileNameBytes(dir / "a.dvi"), FileNameBytes(dir / "link.dvi"));
    paths.push_back(dir / "link.dvi");
  }
  FileRows rows = RowsOf(paths);
  EXPECT_EQ(rows.RemoveDuplicates(PathIdentity), static_cast<long>(paths.size()) - 3);
  EXPECT_EQ(Column(rows, 0),
            (std::vector<wxString>{dir / "a.dvi", dir / "b.dvi", dir / "missing.dvi"}));
}
}  // namespace

namespace {
// Rows of equal keys keep their order through each sort. A handful of rows comes out in
// order from any sort; hundreds of rows in a few large groups do only from a stable one.
TEST(FileRows, SortsKeepHundredsOfRowsOfEqualKeysInTheirOrder) {
  // 600 rows, each inserted at position 0 to 4 in turn (so 120 rows hold each insertion
  // number), under three paths in turn; the filter text names each row.
  const auto fill = [](FileRows& rows) {
    const wxString names[] = {"/d/f10.dvi", "/d/f2.dvi", "/d/F1.dvi"};
    for (int i = 0; i < 600; ++i) {
      rows.InsertPath(i % 5, names[i % 3]);
      rows.SetRowFilter(i % 5, wxString::Format("row %d", i));
    }
  };
  const auto number = [](const FileRows& r, long row) {
    return wxString::Format("%d", r.GetRowNumber(row));
  };
  const auto path = [](const FileRows& r, long row) { return r.GetRowPath(row); };
  const struct {
    const char* what;
    std::function<void(FileRows&)> before, sort;
    std::function<wxString(const FileRows&, long)> key;
    std::vector<wxString> keyOrder;  // the keys in the order the sort puts them
  } cases[] = {
      {"header sort up",
       [](FileRows&) {},
       [](FileRows& r) { r.SortByInsertion(); },
       number,
       {"0", "1", "2", "3", "4"}},
      {"header sort down",
       [](FileRows& r) { r.SortByInsertion(); },
       [](FileRows& r) { r.SortByInsertion(); },
       number,
       {"4", "3", "2", "1", "0"}},
      {"name order",
       [](FileRows&) {},
       [](FileRows& r) { r.SortByName(false); },
       path,
       {"/d/F1.dvi", "/d/f2.dvi", "/d/f10.dvi"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRows sorted;
    fill(sorted);
    c.before(sorted);
    // Each key's rows, in the order they stand before the sort.
    std::vector<wxString> expected;
    for (const wxString& key : c.keyOrder)
      for (long row = 0; row < sorted.Count(); ++row)
        if (c.key(sorted, row) == key) expected.push_back(sorted.GetRowFilter(row));
    ASSERT_EQ(expected.size(), 600u);
    c.sort(sorted);
    const std::vector<wxString> got = Column(sorted, 2);
    ASSERT_EQ(got.size(), expected.size());
    const auto differ = std::mismatch(got.begin(), got.end(), expected.begin());
    EXPECT_TRUE(differ.first == got.end())
        << "position " << (differ.first - got.begin()) << " holds " << *differ.first << ", not "
        << *differ.second;
  }
}
}  // namespace
