// The time left of a run and the notice at its end, as the status bar and the desktop get them.
#include <gtest/gtest.h>

#include "exec/RunSession.h"

namespace {
TEST(RunEstimate, TheMeanProgramTimeForEachRowLeftJobsAtATime) {
  const struct {
    int rowsLeft, ended;
    long long programMs;
    int jobs;
    std::optional<long long> left;
  } cases[] = {
      {10, 2, 2000, 1, std::nullopt},  // too few programs ended to tell
      {0, 5, 5000, 1, std::nullopt},   // nothing left
      {10, 3, 3000, 1, 10000},         // 1 s each, one at a time
      {10, 4, 8000, 2, 10000},         // 2 s each, two at a time
      {3, 4, 4000, 8, 1000},           // more jobs than rows: all three at once
      {7, 3, 1000, 0, 2333},           // a job count of 0 is taken as 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(RemainingMs(c.rowsLeft, c.ended, c.programMs, c.jobs), c.left)
        << c.rowsLeft << " " << c.ended << " " << c.programMs << " " << c.jobs;
  EXPECT_EQ(RemainingText(1), wxString(L"残り約 1秒"));
  EXPECT_EQ(RemainingText(40000), wxString(L"残り約 40秒"));
  EXPECT_EQ(RemainingText(125000), wxString(L"残り約 2分5秒"));
}

TEST(RunEstimate, ANoticeOnlyForALongRun) {
  EXPECT_TRUE(WantsEndNotice(10000, 10));
  EXPECT_FALSE(WantsEndNotice(9999, 10));
  EXPECT_TRUE(WantsEndNotice(0, 0));
  EXPECT_FALSE(WantsEndNotice(3600000, -1));  // turned off
}
}  // namespace
