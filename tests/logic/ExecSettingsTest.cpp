#include <gtest/gtest.h>

#include <climits>

#include "settings/ExecSettings.h"

namespace {
TEST(ExecSettings, EffectiveJobsGivesOneJobPerCoreForZeroAndStaysWithinOneTo64) {
  const struct {
    int jobs, cores, effective;
  } cases[] = {
      // 0: one per core, within 1 to 64; the toolkit gives -1 when it cannot tell.
      {0, 1, 1},
      {0, 2, 2},
      {0, 8, 8},
      {0, 64, 64},
      {0, 65, 64},
      {0, 1024, 64},
      {0, 0, 1},
      {0, -1, 1},
      // Any other number is kept, whatever the cores, within 1 to 64.
      {1, 8, 1},
      {3, 1, 3},
      {5, 2, 5},
      {63, 4, 63},
      {64, 4, 64},
      {65, 4, 64},
      {INT_MAX, 4, 64},
      {-1, 8, 1},
      {INT_MIN, 8, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EffectiveJobs(c.jobs, c.cores), c.effective)
        << "jobs " << c.jobs << ", cores " << c.cores;
}
}  // namespace
