// The texts a run ends with and the rows a continued run takes, without a window.
#include <gtest/gtest.h>

#include <vector>

#include "exec/RunSession.h"
#include "filelist/FileRows.h"

namespace {
TEST(RunTexts, ElapsedTimeInTenthsThenMinutesThenHours) {
  const struct {
    long long ms;
    const wchar_t* text;
  } cases[] = {
      {0, L"0.0秒"},
      {-5, L"0.0秒"},    // a clock that went back
      {3449, L"3.4秒"},  // tenths cut, not rounded
      {59999, L"59.9秒"},
      {60000, L"1分0秒"},
      {72999, L"1分12秒"},  // whole seconds cut
      {3599999, L"59分59秒"},
      {3600000, L"1時間0分0秒"},
      {7205000, L"2時間0分5秒"},
      {90061000, L"25時間1分1秒"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ElapsedText(c.ms), wxString(c.text))
        << c.ms << " ms gave " << ElapsedText(c.ms).utf8_str().data();
}

// The time a run has taken so far, as the status bar shows it while the run goes: whole
// seconds, so that it changes at most once a second.
TEST(RunTexts, RunningTimeInWholeSecondsThenMinutesThenHours) {
  const struct {
    long long ms;
    const wchar_t* text;
  } cases[] = {
      {0, L"0秒"},      {-5, L"0秒"},       {999, L"0秒"},       {3449, L"3秒"},
      {59999, L"59秒"}, {60000, L"1分0秒"}, {72999, L"1分12秒"}, {3600000, L"1時間0分0秒"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunningTimeText(c.ms), wxString(c.text))
        << c.ms << " ms gave " << RunningTimeText(c.ms).utf8_str().data();
}

TEST(RunTexts, SummaryCountsEachKindAndTheHaltedRowsOnlyWhenThereAreAny) {
  const struct {
    RunSummary summary;
    const wchar_t* text;
  } cases[] = {
      {{10, 4, 3, 2, 0, 72000, false}, L"10 件: 成功 4，失敗 3，スキップ 2（1分12秒）"},
      {{10, 4, 3, 2, 1, 3400, true}, L"10 件: 成功 4，失敗 3，スキップ 2，中止 1（3.4秒）"},
      {{7, 0, 0, 0, 7, 7205000, true}, L"7 件: 成功 0，失敗 0，スキップ 0，中止 7（2時間0分5秒）"},
      {{0, 0, 0, 0, 0, 0, false}, L"0 件: 成功 0，失敗 0，スキップ 0（0.0秒）"},
      // Stopped while its last program ended well: nothing halted, nothing to count as such.
      {{3, 3, 0, 0, 0, 1000, true}, L"3 件: 成功 3，失敗 0，スキップ 0（1.0秒）"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SummaryText(c.summary), wxString(c.text))
        << "gave " << SummaryText(c.summary).utf8_str().data();
}

// A continued run takes every row whose job is not done, and the rows without a result.
TEST(RunTexts, ContinueTakesTheRowsThatDidNotSucceedOrSkip) {
  const struct {
    RowResult result;
    bool taken;
  } cases[] = {
      {{RowOutcome::Success, 0}, false},  {{RowOutcome::Failed, 2}, true},
      {{RowOutcome::Signalled, 9}, true}, {{RowOutcome::StartFailed, 0}, true},
      {{RowOutcome::Skipped, 0}, false},  {{RowOutcome::Stopped, 0}, true},
      {{RowOutcome::NotRun, 0}, true},    {{RowOutcome::None, 0}, true},
      {{RowOutcome::Failed, -1}, true},   {{RowOutcome::Success, 0}, false},
  };
  FileRows rows;
  std::vector<long> expected;
  for (const auto& c : cases) {
    const long row = rows.Count();
    rows.AppendPath(wxString::Format("/r/%ld.dvi", row));
    rows.SetRowResult(row, c.result);
    if (c.taken) expected.push_back(row);
  }
  EXPECT_EQ(RowsToContinue(rows), expected);
  EXPECT_EQ(RowsToContinue(FileRows()), std::vector<long>{});
}
}  // namespace

namespace {
// The status bar at a run's end: after a clean run the recipe's own closing text, given the
// rows and those skipped, then the counts; after a failure or a stop the counts alone.
TEST(RunTexts, EndStatusIsTheClosingTextAndTheCountsOrTheCountsAlone) {
  const auto run = [](int rows, int) { return wxString::Format("Run %d files.", rows); };
  const auto conversion = [](int rows, int skipped) {
    return wxString::Format(L"%dファイル処理しました．", rows - skipped);
  };
  const struct {
    RunSummary summary;
    bool isConversion;
    const wchar_t* text;
  } cases[] = {
      {{2, 2, 0, 0, 0, 300, false},
       false,
       L"Run 2 files.  2 件: 成功 2，失敗 0，スキップ 0（0.3秒）"},
      {{3, 2, 0, 1, 0, 300, false},
       false,
       L"Run 3 files.  3 件: 成功 2，失敗 0，スキップ 1（0.3秒）"},
      {{10, 5, 0, 5, 0, 1000, false},
       true,
       L"5ファイル処理しました．  10 件: 成功 5，失敗 0，スキップ 5（1.0秒）"},
      {{3, 1, 1, 1, 0, 1000, false}, true, L"3 件: 成功 1，失敗 1，スキップ 1（1.0秒）"},
      {{3, 1, 0, 0, 2, 1000, true}, false, L"3 件: 成功 1，失敗 0，スキップ 0，中止 2（1.0秒）"},
      {{0, 0, 0, 0, 0, 0, false}, true, L"0ファイル処理しました．"},
      {{0, 0, 0, 0, 0, 0, false}, false, L"Run 0 files."},
  };
  for (const auto& c : cases) {
    const wxString text =
        c.isConversion ? EndStatusText(c.summary, conversion) : EndStatusText(c.summary, run);
    EXPECT_EQ(text, wxString(c.text)) << "gave " << text.utf8_str().data();
  }
}
}  // namespace
