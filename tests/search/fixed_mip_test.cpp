// The fixed MIP of a searched problem: its LP holds the integer columns at
// the incumbent, so that solving it gives the incumbent's objective with
// duals and reduced costs; semi-continuous columns at 0 stay at 0, the
// others move between their bounds; lazy rows that bind at the incumbent
// are rows of the LP.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "search_fixture.h"

namespace {

// max 5 x0 + 4 x1 + 3 x2 + y + 2 s, 3 x0 + 4 x1 + 2 x2 + y + s <= 8.5 with
// x binaries, y in [0, 1.5], s 0 or in [1, 2]; lazy: x0 + x1 <= 1.
DenseLp small_model() {
  return dense_model_sensed(-1, {5, 4, 3, 1, 2}, {0, 0, 0, 0, 1}, {1, 1, 1, 1.5, 2},
                            {{3, 4, 2, 1, 1}}, "L", {8.5});
}

struct FixedMipTest : MipFixture {
  ZLVenv e() { return env(); }
  double mip_z = NAN;
  std::vector<double> mip_x;
  void search(bool lazy) {
    load(small_model(), "BBBCS");
    if (lazy) {
      const double rhs = 1;
      const char sense = 'L';
      const int beg = 0, ind[] = {0, 1};
      const double val[] = {1, 1};
      ASSERT_EQ(ZLVaddlazyconstraints(e(), lp, 1, 2, &rhs, &sense, &beg, ind, val), 0);
    }
    ASSERT_EQ(ZLVmipopt(e(), lp), 0);
    ASSERT_EQ(ZLVgetstat(e(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    ASSERT_EQ(ZLVgetmipobjval(e(), lp, &mip_z), 0);
    mip_x.assign(5, 0);
    ASSERT_EQ(ZLVgetmipx(e(), lp, mip_x.data(), 0, 4), 0);
  }
};

// Also at the defaults, where the search runs on the presolved problem and
// the incumbent comes back through the postsolve.
TEST_F(FixedMipTest, FixedLpReproducesTheIncumbentWithDuals) {
  for (const bool defaults : {false, true})
    for (const bool lazy : {false, true}) {
      SCOPED_TRACE(testing::Message() << (lazy ? "with a lazy row" : "without lazy rows")
                                      << (defaults ? " at the defaults" : ""));
      if (defaults) {
        ASSERT_EQ(ZLVsetdefaults(e()), 0);
        // Lazy rows forbid dual presolve reductions.
        ASSERT_EQ(ZLVsetintparam(e(), ZLV_PARAM_REDUCE, 1), 0);
      }
      search(lazy);
      ASSERT_EQ(ZLVchgprobtype(e(), lp, ZLV_PROB_FIXED_MIP), 0);
      EXPECT_EQ(ZLVgetprobtype(e(), lp), ZLV_PROB_FIXED_MIP);
      ASSERT_EQ(ZLVdualopt(e(), lp), 0);
      ASSERT_EQ(ZLVgetstat(e(), lp), ZLV_STAT_OPTIMAL);
      double z = NAN;
      ASSERT_EQ(ZLVgetobjval(e(), lp, &z), 0);
      EXPECT_NEAR(z, mip_z, 1e-9);
      const int rows = ZLVgetnumrows(e(), lp);
      std::vector<double> x(5), pi(static_cast<size_t>(rows)), dj(5);
      ASSERT_EQ(ZLVgetx(e(), lp, x.data(), 0, 4), 0);
      ASSERT_EQ(ZLVgetpi(e(), lp, pi.data(), 0, rows - 1), 0);
      ASSERT_EQ(ZLVgetdj(e(), lp, dj.data(), 0, 4), 0);
      for (int j = 0; j < 3; ++j) EXPECT_EQ(x[j], mip_x[j]) << "binary " << j;
      // s is nonzero in the incumbent: free within [1, 2], not fixed.
      EXPECT_GE(x[4], 1 - 1e-9);
      EXPECT_LE(x[4], 2 + 1e-9);
      if (lazy) {
        EXPECT_LE(x[0] + x[1], 1 + 1e-9);
      }
      ASSERT_EQ(ZLVchgprobtype(e(), lp, ZLV_PROB_MIP), 0);
      EXPECT_EQ(ZLVgetprobtype(e(), lp), ZLV_PROB_MIP);
    }
}

// A semi-continuous column at 0 in the incumbent stays at 0 in the fixed
// LP: max 2 x0 + s with x0 + s <= 1.5, x0 binary, s 0 or in [1, 2] has the
// incumbent x0 = 1, s = 0, and the LP must not raise s to 0.5.
TEST_F(FixedMipTest, SemiContinuousColumnAtZeroStaysThere) {
  const DenseLp p = dense_model_sensed(-1, {2, 1}, {0, 1}, {1, 2}, {{1, 1}}, "L", {1.5});
  load(p, "BS");
  ASSERT_EQ(ZLVmipopt(e(), lp), 0);
  ASSERT_EQ(ZLVchgprobtype(e(), lp, ZLV_PROB_FIXED_MIP), 0);
  ASSERT_EQ(ZLVdualopt(e(), lp), 0);
  std::vector<double> x(2);
  ASSERT_EQ(ZLVgetx(e(), lp, x.data(), 0, 1), 0);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 0);
  double z = NAN;
  ASSERT_EQ(ZLVgetobjval(e(), lp, &z), 0);
  EXPECT_NEAR(z, 2, 1e-9);
}

// No incumbent: refused, and the problem stays a MIP.
TEST_F(FixedMipTest, SearchWithoutIncumbentIsRefused) {
  DenseLp none = fractional_knapsack();
  none.sense.assign(1, 'E');  // 2 x0 + 2 x1 = 3 has no integer point
  load(none, "BB");
  ASSERT_EQ(ZLVmipopt(e(), lp), 0);
  ASSERT_EQ(ZLVgetstat(e(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
  EXPECT_EQ(ZLVchgprobtype(e(), lp, ZLV_PROB_FIXED_MIP), ZLV_ERR_NO_INT_SOLUTION);
  EXPECT_EQ(ZLVgetprobtype(e(), lp), ZLV_PROB_MIP);
}

}  // namespace
