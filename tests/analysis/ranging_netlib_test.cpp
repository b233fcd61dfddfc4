// Sensitivity ranges on a handful of netlib models: a sample of every kind
// of range checked by its meaning, and objective ranging answering the same
// row-wise (one column per call) and column-wise (all columns at once).
// Skips when the model set is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "netlib_models.h"
#include "netlib_problem.h"
#include "range_check.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct NetlibRangingTest : NetlibProblemTest<std::string> {
  void SetUp() override {
    read_model(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(ZLVdualopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  }
};

TEST_P(NetlibRangingTest, SampledRangesHoldInsideAndBreakOutside) {
  const AllRanges r = all_ranges(env(), lp);
  // Outside by 1% of the end: enough to push a basic variable beyond the
  // tolerances on these scaled models.
  check_ranges_by_meaning(env(), lp, r, 6, 1e-2);
  EXPECT_EQ(errors.text, "");
}

TEST_P(NetlibRangingTest, ObjectiveRangesAgreeRowAndColumnWise) {
  const int n = ZLVgetnumcols(env(), lp);
  std::vector<double> lo(n), up(n);
  ASSERT_EQ(ZLVobjsa(env(), lp, 0, n - 1, lo.data(), up.data()), 0);
  for (int j = 0; j < n; ++j) {
    double lo1 = 0.0, up1 = 0.0;
    ASSERT_EQ(ZLVobjsa(env(), lp, j, j, &lo1, &up1), 0);
    EXPECT_NEAR(lo1, lo[j], 1e-7 * std::max(1.0, std::fabs(lo[j]))) << j;
    EXPECT_NEAR(up1, up[j], 1e-7 * std::max(1.0, std::fabs(up[j]))) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, NetlibRangingTest,
                         ::testing::Values("afiro", "adlittle", "blend", "sc50a", "share2b", "kb2",
                                           "stocfor1"));

}  // namespace
