// The record of files whose last run did not succeed, kept beside the settings file.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "exec/UnfinishedRecord.h"
#include "support/Scratch.h"

namespace {
TEST(UnfinishedRecord, HoldsWhatDidNotSucceedUntilItDoes) {
  ScratchDir dir;
  const wxString file = dir / "record.txt";
  UnfinishedRecord record(file);
  record.Load();  // no file yet: empty
  const struct {
    const char* path;
    RowResult result;
    bool held;
  } cases[] = {
      {"/a/fail.dvi", {RowOutcome::Failed, 1}, true},
      {"/a/signal.dvi", {RowOutcome::Signalled, 9}, true},
      {"/a/start.dvi", {RowOutcome::StartFailed, 0}, true},
      {"/a/stop.dvi", {RowOutcome::Stopped, 0}, true},
      {"/a/notrun.dvi", {RowOutcome::NotRun, 0}, false},  // its output is as it was
      {"/a/skip.dvi", {RowOutcome::Skipped, 0}, false},
      {"/a/ok.dvi", {RowOutcome::Success, 0}, false},
  };
  std::set<wxString> held;
  for (const auto& c : cases) {
    record.Note(c.path, c.result);
    if (c.held) held.insert(c.path);
  }
  EXPECT_EQ(record.Paths(), held);
  // A later success takes a path out; a not-run or skipped row leaves it in.
  record.Note("/a/fail.dvi", RowResult{RowOutcome::Success, 0});
  record.Note("/a/stop.dvi", RowResult{RowOutcome::NotRun, 0});
  held.erase("/a/fail.dvi");
  EXPECT_EQ(record.Paths(), held);
  EXPECT_EQ(record.Save(), std::nullopt);
  UnfinishedRecord again(file);
  again.Load();
  EXPECT_EQ(again.Paths(), held);
  for (const wxString& path : held) again.Note(path, RowResult{RowOutcome::Success, 0});
  EXPECT_EQ(again.Save(), std::nullopt);
  EXPECT_FALSE(wxFileExists(file));  // nothing undone: no file
}

TEST(UnfinishedRecord, NamesComeBackByteForByte) {
  const std::vector<wxString> paths = {L"/t/a b\\c.dvi", L"/t/line\nbreak\r.dvi",
                                       L"/t/日本語 ファイル.dvi", L"/t/\\n literally.dvi"};
  EXPECT_EQ(UnfinishedRecord::Decode(UnfinishedRecord::Encode(paths)), paths);
  // Lines ended the Windows way, and a last line without its end.
  EXPECT_EQ(UnfinishedRecord::Decode("/x/a.dvi\r\n/x/b.dvi"),
            (std::vector<wxString>{"/x/a.dvi", "/x/b.dvi"}));
}

// A full record makes room by dropping the path noted first, also after it was saved and
// read back; the newest always stays.
TEST(UnfinishedRecord, WhenFullTheOldestPathGoes) {
  ScratchDir dir;
  const wxString file = dir / "record.txt";
  const size_t max = UnfinishedRecord::kMaxPaths;
  const auto path = [](size_t i) { return wxString::Format("/full/%zu.dvi", i); };
  const RowResult failed{RowOutcome::Failed, 1};
  UnfinishedRecord record(file);
  for (size_t i = 0; i <= max; ++i) record.Note(path(i), failed);
  std::set<wxString> held = record.Paths();
  EXPECT_EQ(held.size(), max);
  EXPECT_EQ(held.count(path(0)), 0u) << "the oldest path stayed";
  EXPECT_EQ(held.count(path(1)), 1u);
  EXPECT_EQ(held.count(path(max)), 1u) << "the newest path went";

  ASSERT_EQ(record.Save(), std::nullopt);
  UnfinishedRecord again(file);
  again.Load();
  again.Note(path(max + 1), failed);
  held = again.Paths();
  EXPECT_EQ(held.size(), max);
  EXPECT_EQ(held.count(path(1)), 0u) << "the oldest path read back stayed";
  EXPECT_EQ(held.count(path(2)), 1u);
  EXPECT_EQ(held.count(path(max)), 1u);
  EXPECT_EQ(held.count(path(max + 1)), 1u) << "the newest path went";
}
}  // namespace
